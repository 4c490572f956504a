#include "Tavrin/DesignSystem/CanvasCard.h"

#include <QPainter>
#include <QRegion>

#include "Tavrin/DesignSystem/KitShape.h"
#include "Tavrin/DesignSystem/KitStyle.h"
#include "TavrinCore/DesignSystem/SystemColors.h"

namespace tavrin {

// The edge lies over the content and takes no clicks.
class CanvasCard::Edge : public QWidget {
public:
    explicit Edge(CanvasCard* card) : QWidget(card), card_(card) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const Options& o = card_->options();
        if (!(o.isInset && o.hasEdge)) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape = card_->shape().translated(-pos());
        painter.setClipPath(shape);
        QColor edge = SystemColors::label(KitStyle::appearance(), ColorLevel::primary);
        edge.setAlphaF(0.12f);
        painter.strokePath(shape, QPen(edge, 2 / devicePixelRatioF()));
    }

private:
    CanvasCard* card_;
};

CanvasCard::CanvasCard(QWidget* content, const Options& options, QWidget* parent)
    : QWidget(parent), options_(options), content_(content) {
    if (content_ != nullptr) {
        content_->setParent(this);
    }
    edge_ = new Edge(this);
    relayout();
}

void CanvasCard::setOptions(const Options& options) {
    options_ = options;
    relayout();
    update();
}

QRectF CanvasCard::cardRect() const {
    const double pad = options_.isInset ? 5 : 0;
    return QRectF(rect()).adjusted(pad, 0, -pad, -pad);
}

QPainterPath CanvasCard::shape() const {
    if (!options_.isInset) {
        QPainterPath path;
        path.addRect(cardRect());
        return path;
    }
    return KitShape::roundedRect(cardRect(), 8);
}

void CanvasCard::resizeEvent(QResizeEvent*) { relayout(); }

void CanvasCard::relayout() {
    const QRect card = cardRect().toAlignedRect();
    if (content_ != nullptr) {
        content_->setGeometry(card);
        if (options_.isInset) {
            content_->setMask(QRegion(shape().translated(-card.topLeft()).toFillPolygon().toPolygon()));
        } else {
            content_->clearMask();
        }
    }
    edge_->setGeometry(card);
    edge_->raise();
}

void CanvasCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath card = shape();
    if (options_.isInset && options_.hasShadow) {
        // Two soft shadows below the card, drawn only outside it.
        QPainterPath outside;
        outside.addRect(cardRect().adjusted(-16, -16, 16, 16));
        outside = outside.subtracted(card);
        painter.save();
        painter.setClipPath(outside);
        const struct {
            double opacity, blur, dy;
        } shadows[] = {{0.10, 1, 0.5}, {0.08, 4, 1.5}};
        for (const auto& s : shadows) {
            const int steps = 4;
            for (int i = steps; i >= 1; --i) {
                const double grow = s.blur * i / steps;
                QColor c(0, 0, 0);
                c.setAlphaF(float(s.opacity / steps));
                painter.fillPath(KitShape::roundedRect(cardRect().translated(0, s.dy).adjusted(-grow, -grow, grow, grow),
                                                       8 + grow),
                                 c);
            }
        }
        painter.restore();
    }
    painter.fillPath(card, options_.fill);
}

}  // namespace tavrin
