#include "Tavrin/DesignSystem/ZoomPositionPad.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "Tavrin/DesignSystem/KitStyle.h"
#include "TavrinCore/DesignSystem/SystemColors.h"
#include "TavrinCore/DesignSystem/Theme.h"

namespace tavrin {

namespace {

QRectF qt(const Rect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

}  // namespace

void ZoomPadLightbox::paint(QPainter& painter, const QRectF& bounds, const QRectF& window, double cornerRadius) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(bounds);
    path.addRoundedRect(window, cornerRadius, cornerRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, QColor(0, 0, 0, 128));
    painter.restore();
}

void ZoomPadHandle::paint(QPainter& painter, QPointF c) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Shadow: black at 0.3, radius 3, 1 down.
    for (int i = 3; i >= 1; --i) {
        painter.setBrush(QColor(0, 0, 0, int(0.3 * 255 / 4)));
        painter.drawEllipse(c + QPointF(0, 1), 19.0 + i * 0.7, 19.0 + i * 0.7);
    }
    painter.setBrush(Qt::white);
    painter.drawEllipse(c, 16, 16);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::accent(), 3));
    painter.drawEllipse(c, 17.5, 17.5);
    painter.restore();
}

ZoomPositionPad::ZoomPositionPad(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    refreshCursor();
}

void ZoomPositionPad::setImage(const QImage& image) {
    image_ = image;
    update();
}

void ZoomPositionPad::setContentSize(Size size) {
    contentSize_ = size;
    updateGeometry();
    update();
}

void ZoomPositionPad::setTarget(Point target) {
    target_ = target;
    update();
}

void ZoomPositionPad::setWindow(std::optional<Rect> window) {
    window_ = window;
    updateGeometry();
    update();
}

void ZoomPositionPad::setPannable(bool pannable) {
    pannable_ = pannable;
    refreshCursor();
}

void ZoomPositionPad::setMaxHeight(double height) {
    maxHeight_ = height;
    setMaximumHeight(int(height));
    updateGeometry();
}

void ZoomPositionPad::setAccessibilityTexts(const QString& label, const QString& value, const QString& hint) {
    setAccessibleName(label);
    setAccessibleDescription(value.isEmpty() ? hint : value + QStringLiteral(", ") + hint);
}

Rect ZoomPositionPad::shown() const {
    return ZoomPadGeometry::shownRegion(window_);
}

int ZoomPositionPad::heightForWidth(int width) const {
    const double ratio = ZoomPadGeometry::aspectRatio(shown(), contentSize_);
    return int(std::min(maxHeight_, std::round(width / std::max(ratio, 1e-6))));
}

QSize ZoomPositionPad::sizeHint() const {
    return {240, heightForWidth(240)};
}

Rect ZoomPositionPad::fitted() const {
    // The pad keeps its aspect ratio inside the space it is given, centred.
    return ZoomPadGeometry::fit(shown(), contentSize_, {double(width()), double(height())});
}

QRectF ZoomPositionPad::pictureRect() const {
    return qt(ZoomPadGeometry::padRect({0, 0, 1, 1}, shown(), fitted()));
}

QPointF ZoomPositionPad::handleCentre() const {
    const QRectF p = pictureRect();
    const Point c = ZoomPadGeometry::handleCenter(target_, {p.x(), p.y(), p.width(), p.height()});
    return {c.x, c.y};
}

void ZoomPositionPad::refreshCursor() {
    setCursor(!pannable_ ? Qt::ArrowCursor : panStart_ ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
}

bool ZoomPositionPad::perform(const QString& action) {
    if (!pannable_) {
        return false;
    }
    const std::optional<Point> proposed = ZoomPadGeometry::actionTarget(action.toStdString(), target_);
    if (!proposed) {
        return false;
    }
    Q_EMIT panned(*proposed, {0, 0});
    Q_EMIT ended();
    return true;
}

void ZoomPositionPad::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pannable_) {
        return;
    }
    pressAt_ = event->position();
    mouseMoveEvent(event);
}

void ZoomPositionPad::mouseMoveEvent(QMouseEvent* event) {
    if (!pressAt_ || !pannable_) {
        return;
    }
    const QRectF p = pictureRect();
    const Point start = panStart_.value_or(target_);
    const QPointF t = event->position() - *pressAt_;
    const auto proposal = ZoomPadGeometry::dragProposal(start, t.x(), t.y(), {p.x(), p.y(), p.width(), p.height()});
    if (!proposal) {
        return;
    }
    if (!panStart_) {
        panStart_ = target_;
        refreshCursor();
    }
    Q_EMIT panned(proposal->target, proposal->tolerance);
}

void ZoomPositionPad::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    pressAt_.reset();
    if (panStart_) {
        panStart_.reset();
        refreshCursor();
        Q_EMIT ended();
    }
}

void ZoomPositionPad::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF f = qt(fitted());
    QPainterPath clip;
    clip.addRoundedRect(f, ZoomPadGeometry::cornerRadius, ZoomPadGeometry::cornerRadius);
    painter.save();
    painter.setClipPath(clip);
    if (!(shown() == Rect(0, 0, 1, 1))) {
        painter.fillRect(f, SystemColors::fill(KitStyle::appearance(), ColorLevel::quaternary));
    }
    const QRectF p = pictureRect();
    if (!image_.isNull() && !p.isEmpty()) {
        QPainterPath round;
        round.addRoundedRect(p, ZoomPadGeometry::cornerRadius, ZoomPadGeometry::cornerRadius);
        painter.save();
        painter.setClipPath(round, Qt::IntersectClip);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(p, image_);
        painter.restore();
    }
    if (ZoomPadGeometry::dimsAround(window_)) {
        ZoomPadLightbox::paint(painter, f, qt(ZoomPadGeometry::padRect(*window_, shown(), fitted())),
                               ZoomPadGeometry::cornerRadius);
    }
    ZoomPadHandle::paint(painter, handleCentre());
    painter.restore();
}

}  // namespace tavrin
