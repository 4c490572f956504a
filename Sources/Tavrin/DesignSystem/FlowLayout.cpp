#include "Tavrin/DesignSystem/FlowLayout.h"

#include <QPainter>
#include <QWidget>

#include <cmath>

#include "Tavrin/DesignSystem/KitStyle.h"
#include "TavrinCore/DesignSystem/FlowRows.h"
#include "TavrinCore/DesignSystem/WiggleTrack.h"

namespace tavrin {

namespace {

std::vector<Size> idealSizes(const std::vector<QLayoutItem*>& items) {
    std::vector<Size> sizes;
    sizes.reserve(items.size());
    for (const QLayoutItem* item : items) {
        const QSize s = item->isEmpty() ? QSize(0, 0) : item->sizeHint();
        sizes.push_back({double(s.width()), double(s.height())});
    }
    return sizes;
}

}  // namespace

FlowLayout::FlowLayout(QWidget* parent, double spacing) : QLayout(parent), spacing_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void FlowLayout::addItem(QLayoutItem* item) { items_.push_back(item); }

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[std::size_t(index)] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    QLayoutItem* item = items_[std::size_t(index)];
    items_.erase(items_.begin() + index);
    return item;
}

int FlowLayout::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    const Size size = FlowRows::sizeThatFits(idealSizes(items_), double(width - m.left() - m.right()), spacing_);
    return int(std::ceil(size.height)) + m.top() + m.bottom();
}

QSize FlowLayout::sizeHint() const {
    const QMargins m = contentsMargins();
    const Size size = FlowRows::sizeThatFits(idealSizes(items_), std::nullopt, spacing_);
    return QSize(int(std::ceil(size.width)), int(std::ceil(size.height))).grownBy(m);
}

QSize FlowLayout::minimumSize() const {
    QSize widest;
    for (const QLayoutItem* item : items_) {
        widest = widest.expandedTo(item->sizeHint());
    }
    return widest.grownBy(contentsMargins());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect r = rect.marginsRemoved(contentsMargins());
    const auto frames = FlowRows::place(idealSizes(items_), Rect(r.x(), r.y(), r.width(), r.height()), spacing_);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Rect& f = frames[i];
        items_[i]->setGeometry(QRect(int(std::lround(f.x())), int(std::lround(f.y())), int(std::lround(f.width())),
                                     int(std::lround(f.height()))));
    }
}

Wiggle::Wiggle(QObject* parent) : QGraphicsEffect(parent), animator_(this) {
    // The track runs for as long as the effect lives, shown or not.
    animator_.runContinuously([this](double seconds) {
        seconds_ = std::fmod(seconds_ + seconds, WiggleTrack::period);
        if (active_) {
            update();
        }
    });
}

void Wiggle::setActive(bool active) {
    active_ = active;
    update();
}

double Wiggle::offset() const { return WiggleTrack::shownOffset(seconds_, active_, KitStyle::reduceMotion()); }

QRectF Wiggle::boundingRectFor(const QRectF& rect) const { return rect.adjusted(-3, 0, 3, 0); }

void Wiggle::draw(QPainter* painter) {
    QPoint origin;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &origin);
    painter->drawPixmap(QPointF(origin) + QPointF(offset(), 0), pixmap);
}

}  // namespace tavrin
