#include "Tavrin/DesignSystem/Toast.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <cmath>

#include "Tavrin/DesignSystem/KitStyle.h"
#include "Tavrin/DesignSystem/ScreenRects.h"
#include "Tavrin/DesignSystem/StudioGlass.h"
#include "Tavrin/DesignSystem/Symbol.h"
#include "TavrinCore/Controls/ToastLayout.h"
#include "TavrinCore/DesignSystem/SystemColors.h"

namespace tavrin {

namespace {

enum Channel { panelY, alpha, spinner };

constexpr double padX = 16;
constexpr double padY = 12;
constexpr double slot = 24;
constexpr double spacing = 12;

}  // namespace

// The card: the symbol (or a spinner while busy), the title and up to two lines of detail, on glass.
class ToastCard : public QWidget {
public:
    ToastCard(Toast& toast, QWidget* parent) : QWidget(parent), toast_(toast) {
        setAttribute(Qt::WA_Hover);
        setFixedWidth(int(ToastLayout::cardWidth));
        connect(&spin_, &Animator::changed, this, qOverload<>(&QWidget::update));
    }

    int heightForCard() const {
        const double textWidth = ToastLayout::cardWidth - 2 * padX - slot - spacing;
        double h = QFontMetricsF(KitStyle::font(KitStyle::TextStyle::headline)).height();
        if (toast_.content_.detail) {
            const QFontMetricsF detail(KitStyle::font(KitStyle::TextStyle::callout));
            const QRectF r =
                detail.boundingRect(QRectF(0, 0, textWidth, 1e4), Qt::TextWordWrap, *toast_.content_.detail);
            h += 2 + std::min(r.height(), 2 * detail.lineSpacing());
        }
        return int(std::ceil(std::max(h, slot) + 2 * padY));
    }

    void refresh() {
        setFixedHeight(heightForCard());
        if (toast_.content_.isBusy) {
            spin_.runContinuously([this](double dt) { angle_ += dt * 360; });
        } else {
            spin_.runContinuously({});
        }
        update();
    }

protected:
    void enterEvent(QEnterEvent*) override { toast_.setHovered(true); }
    void leaveEvent(QEvent*) override {
        toast_.setHovered(false);
        toast_.scheduleDismissal();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            toast_.dismiss();
        }
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Appearance a = KitStyle::appearance();
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 18, 18);
        QColor tint = SystemColors::windowBackground(a);
        tint.setAlphaF(0.55f);
        StudioGlass::paint(painter, shape, {tint, false, false}, a);

        const Toast::Content& c = toast_.content_;
        const QRectF slotBox(padX, 0, slot, height());
        const QColor secondary = SystemColors::label(a, ColorLevel::secondary);
        if (c.isBusy) {
            painter.save();
            painter.translate(slotBox.center());
            painter.rotate(angle_);
            painter.setPen(QPen(secondary, 2, Qt::SolidLine, Qt::RoundCap));
            painter.drawArc(QRectF(-7, -7, 14, 14), 0, 270 * 16);
            painter.restore();
        } else {
            Symbol::paint(painter, c.symbol.toStdString(), QRectF(slotBox.center() - QPointF(9, 9), QSizeF(18, 18)),
                          secondary, 1.15);
        }
        const double left = padX + slot + spacing;
        const double textWidth = width() - left - padX;
        const QFont headline = KitStyle::font(KitStyle::TextStyle::headline);
        const QFontMetricsF hm(headline);
        double top = padY;
        double textHeight = hm.height();
        const QFont callout = KitStyle::font(KitStyle::TextStyle::callout);
        const QFontMetricsF dm(callout);
        QString detail;
        if (c.detail) {
            // At most two lines, the second ending in an ellipsis when the text goes on.
            const QString& text = *c.detail;
            const QRectF full = dm.boundingRect(QRectF(0, 0, textWidth, 1e4), Qt::TextWordWrap, text);
            if (full.height() > 2 * dm.lineSpacing() + 0.5) {
                int fit = text.size();
                while (fit > 0 && dm.boundingRect(QRectF(0, 0, textWidth, 1e4), Qt::TextWordWrap,
                                                  text.left(fit) + QStringLiteral("…"))
                                          .height() > 2 * dm.lineSpacing() + 0.5) {
                    --fit;
                }
                detail = text.left(fit).trimmed() + QStringLiteral("…");
            } else {
                detail = text;
            }
            textHeight += 2 + std::min(full.height(), 2 * dm.lineSpacing());
        }
        top = (height() - textHeight) / 2;
        painter.setFont(headline);
        painter.setPen(SystemColors::label(a, ColorLevel::primary));
        painter.drawText(QRectF(left, top, textWidth, hm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         hm.elidedText(c.title, Qt::ElideRight, textWidth));
        if (c.detail) {
            painter.setFont(callout);
            painter.setPen(secondary);
            painter.drawText(QRectF(left, top + hm.height() + 2, textWidth, 2 * dm.lineSpacing() + 1),
                             Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, detail);
        }
    }

private:
    Toast& toast_;
    Animator spin_;
    double angle_ = 0;
};

Toast& Toast::shared() {
    static Toast* toast = new Toast;
    return *toast;
}

Toast::Toast() {
    connect(&motion_, &Animator::changed, this, [this] {
        if (!panel_) {
            return;
        }
        panel_->move(panel_->x(), int(std::lround(motion_.value(panelY))));
        panel_->setWindowOpacity(std::clamp(motion_.value(alpha), 0.0, 1.0));
        if (orderOutAtEnd_ && !motion_.isAnimating()) {
            orderOutAtEnd_ = false;
            panel_->hide();
        }
    });
}

void Toast::makePanel() {
    panel_ = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                                    Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
    panel_->setAttribute(Qt::WA_TranslucentBackground);
    panel_->setAttribute(Qt::WA_ShowWithoutActivating);
    StudioGlass::prepareWindow(*panel_);
    auto* card = new ToastCard(*this, panel_.get());
    card->move(int(ToastLayout::panelMargin), int(ToastLayout::panelMargin));
    card_ = card;
}

void Toast::move(double targetY, const KitAnimation& spring, double targetAlpha, double fade, bool orderOutAtEnd) {
    orderOutAtEnd_ = false;
    // A move under way keeps its position and speed: the spring bends toward the new target.
    if (!motion_.isAnimating()) {
        motion_.set(panelY, panel_->y());
    }
    motion_.animate(panelY, targetY, spring);
    motion_.set(alpha, panel_->windowOpacity());
    motion_.animate(alpha, targetAlpha, KitAnimation::curve(0, 0, 1, 1, fade));
    orderOutAtEnd_ = orderOutAtEnd;
    if (orderOutAtEnd_ && !motion_.isAnimating()) {
        orderOutAtEnd_ = false;
        panel_->hide();
    }
}

void Toast::show(const Content& content) {
    content_ = content;
    if (!panel_) {
        makePanel();
    }
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    auto* card = static_cast<ToastCard*>(card_);
    card->refresh();
    const Size cardSize{ToastLayout::cardWidth, double(card->height())};
    const Rect visible = yUpRect(screen->availableGeometry());
    const QRect target = yDownRect(ToastLayout::targetFrame(cardSize, visible));
    const bool reduce = KitStyle::reduceMotion();
    if (visible_ && panel_->isVisible()) {
        panel_->setGeometry(target.x(), panel_->y(), target.width(), target.height());
    } else {
        const QRect start = yDownRect(ToastLayout::startFrame(ToastLayout::targetFrame(cardSize, visible), reduce));
        panel_->setGeometry(start);
        panel_->setWindowOpacity(0);
        motion_.set(panelY, start.y());
        motion_.set(alpha, 0);
        panel_->show();
        panel_->raise();
    }
    visible_ = true;
    if (reduce) {
        move(target.y(), KitAnimation::spring(0.2, 1), 1, 0.2, false);
    } else {
        move(target.y(), KitAnimation::spring(0.45, 0.75), 1, 0.12, false);
    }
    scheduleDismissal();
}

void Toast::dismiss() {
    dismissal_.cancel();
    if (!visible_ || !panel_) {
        return;
    }
    visible_ = false;
    const bool reduce = KitStyle::reduceMotion();
    const double targetY = reduce ? panel_->y() : panel_->y() - (panel_->height() / 2.0 + 8);
    move(targetY, KitAnimation::spring(0.24, 1), 0, reduce ? 0.15 : 0.2, true);
}

void Toast::scheduleDismissal() {
    dismissal_.cancel();
    if (content_.isBusy) {
        return;
    }
    dismissal_.start(ToastLayout::dismissSeconds, [this] {
        if (!hovered_) {
            dismiss();
        }
    });
}

void Toast::setHovered(bool hovered) {
    hovered_ = hovered;
}

}  // namespace tavrin
