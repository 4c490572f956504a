#include "Tavrin/Recording/PickerOverlayView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "Tavrin/Capture/CaptureSources.h"
#include "Tavrin/DesignSystem/KitShape.h"
#include "Tavrin/Recording/AreaPickerView.h"
#include "Tavrin/Recording/PickerStyle.h"
#include "Tavrin/Recording/TargetPicker.h"
#include "TavrinCore/Picker/PickerOverlayRules.h"

namespace tavrin {

namespace {

constexpr double displayLabelsHeight = 40 + 16;
constexpr double windowLabelsHeight = 100 + 40 + 22;
constexpr double labelsToControls = 16;

QRectF toQt(const Rect& r) {
    return QRectF(r.x(), r.y(), r.width(), r.height());
}

}  // namespace

PickerOverlayView::PickerOverlayView(TargetPicker& picker, Rect screenFrame, std::uint32_t displayID,
                                     QString screenName, int fps, QWidget* parent)
    : QWidget(parent),
      picker_(picker),
      screenFrame_(screenFrame),
      displayID_(displayID),
      name_(std::move(screenName)),
      fps_(fps) {
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(int(screenFrame.width()), int(screenFrame.height()));
    area_ = new AreaPickerView(picker, screenFrame, displayID, this);
    area_->setGeometry(rect());
    connect(&picker, &TargetPicker::changed, this, &PickerOverlayView::refresh);
    connect(&picker, &TargetPicker::pointerChanged, this, [this] { update(); });
    refresh();
}

void PickerOverlayView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    area_->setGeometry(rect());
    refresh();
}

void PickerOverlayView::refresh() {
    const TargetPickerModel& model = picker_.model();
    area_->setVisible(model.mode() == PickerMode::area);
    std::optional<PickerChoice> choice;
    std::optional<QRectF> windowPart;
    if (model.mode() == PickerMode::display && PickerOverlayRules::displayLit(model, displayID_)) {
        choice = PickerChoice::display(displayID_);
    } else if (model.mode() == PickerMode::window) {
        for (const auto& shown : PickerOverlayRules::shownWindows(model, screenFrame_)) {
            if (!shown.outlineOnly) {
                choice = PickerChoice::windowOf(shown.window);
                windowPart =
                    toQt(shown.window.frame.intersection(screenFrame_).offsetBy(-screenFrame_.x(), -screenFrame_.y()));
            }
        }
    }
    if (choice != controlsChoice_) {
        delete controls_;
        controls_ = choice ? picker_.buildControls(*choice, this) : nullptr;
        controlsChoice_ = choice;
        if (controls_) {
            controls_->adjustSize();
            controls_->show();
        }
    }
    if (controls_ && choice) {
        const QSize size = controls_->sizeHint();
        QPointF topCenter;
        if (choice->kind == PickerChoice::Kind::display) {
            const double stack = displayLabelsHeight + labelsToControls + size.height();
            topCenter = {width() / 2.0, (height() - stack) / 2 + displayLabelsHeight + labelsToControls};
        } else if (windowPart) {
            const double stack = windowLabelsHeight + labelsToControls + size.height();
            topCenter = {windowPart->center().x(),
                         windowPart->center().y() - stack / 2 + windowLabelsHeight + labelsToControls};
        }
        controls_->setGeometry(int(std::lround(topCenter.x() - size.width() / 2.0)), int(std::lround(topCenter.y())),
                               size.width(), size.height());
        controls_->raise();
    }
    update();
}

void PickerOverlayView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const TargetPickerModel& model = picker_.model();
    if (model.mode() == PickerMode::display) {
        paintDisplay(painter);
    } else if (model.mode() == PickerMode::window) {
        paintWindows(painter);
    }
    // The area picker paints itself; the crosshair lies over every mode.
    if (model.mode() != PickerMode::area) {
        paintCrosshair(painter);
    }
}

void PickerOverlayView::paintDisplay(QPainter& painter) {
    if (!PickerOverlayRules::displayLit(picker_.model(), displayID_)) {
        return;
    }
    const QRectF all = rect();
    painter.fillRect(all, PickerStyle::dimming());
    painter.fillRect(all, PickerStyle::highlightFill());
    painter.setPen(QPen(PickerStyle::highlightBorder(), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(all.adjusted(1, 1, -1, -1));
    const double controlsHeight = controls_ ? controls_->height() + labelsToControls : 0;
    const double top = (height() - displayLabelsHeight - controlsHeight) / 2;
    painter.setFont(PickerStyle::systemFont(32, QFont::DemiBold));
    PickerStyle::drawShadowedText(painter, QRectF(0, top, width(), 40), Qt::AlignCenter, name_, Qt::white);
    painter.setFont(PickerStyle::systemFont(12, QFont::Normal));
    PickerStyle::drawShadowedText(painter, QRectF(0, top + 40, width(), 16), Qt::AlignCenter,
                                  QString::fromStdString(PickerOverlayRules::displayInfo(screenFrame_, fps_)),
                                  Qt::white);
}

void PickerOverlayView::paintWindows(QPainter& painter) {
    std::vector<PickerOverlayRules::ShownWindow> shown =
        PickerOverlayRules::shownWindows(picker_.model(), screenFrame_);
    // Outlines first, so that a full highlight lies on top.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto& a, const auto& b) { return a.outlineOnly && !b.outlineOnly; });
    for (const auto& item : shown) {
        const QRectF r = toQt(item.window.frame.offsetBy(-screenFrame_.x(), -screenFrame_.y()));
        const QPainterPath outline = KitShape::roundedRect(r, 16);
        painter.fillPath(outline, item.outlineOnly ? PickerStyle::outlineFill() : PickerStyle::highlightFill());
        painter.strokePath(outline, QPen(PickerStyle::highlightBorder(), 2));
        if (!item.outlineOnly) {
            const QRectF visible =
                toQt(item.window.frame.intersection(screenFrame_).offsetBy(-screenFrame_.x(), -screenFrame_.y()));
            paintWindowLabels(painter, item.window, visible);
        }
    }
}

const QImage& PickerOverlayView::iconOf(std::uint32_t windowID) {
    auto found = icons_.find(windowID);
    if (found == icons_.end()) {
        found = icons_.insert(windowID, CapturableWindows::icon(windowID));
    }
    return *found;
}

void PickerOverlayView::paintWindowLabels(QPainter& painter, const CapturableWindow& window, const QRectF& visible) {
    const double controlsHeight = controls_ ? controls_->height() + labelsToControls : 0;
    const double top = visible.center().y() - (windowLabelsHeight + controlsHeight) / 2;
    const double cx = visible.center().x();
    // The application's icon, or a grey placeholder, 78 points in a 96 × 100 frame.
    const QRectF iconBox(cx - 39, top + 11, 78, 78);
    const QImage& icon = iconOf(window.id);
    if (!icon.isNull()) {
        painter.drawImage(iconBox, icon);
    } else {
        painter.fillPath(KitShape::roundedRect(iconBox, 18), QColor(255, 255, 255, 77));
    }
    painter.setFont(PickerStyle::systemFont(32, QFont::DemiBold));
    const QString name = painter.fontMetrics().elidedText(QString::fromStdString(window.appName), Qt::ElideRight,
                                                          std::max(1, int(visible.width())));
    PickerStyle::drawShadowedText(painter, QRectF(visible.left(), top + 100, visible.width(), 40), Qt::AlignCenter,
                                  name, Qt::white);
    painter.setFont(PickerStyle::systemFont(12, QFont::Normal));
    PickerStyle::drawShadowedText(painter, QRectF(visible.left(), top + 140, visible.width(), 22), Qt::AlignCenter,
                                  QString::fromStdString(PickerOverlayRules::windowSize(window.frame)), Qt::white);
}

void PickerOverlayView::paintCrosshair(QPainter& painter) {
    if (!PickerOverlayRules::showsCrosshair(picker_.model(), screenFrame_)) {
        return;
    }
    const Point pointer = picker_.model().pointerLocation();
    const double x = std::floor(pointer.x - screenFrame_.x()) + 0.5;
    const double y = std::floor(pointer.y - screenFrame_.y()) + 0.5;
    QPainterPath lines;
    lines.moveTo(0.5, y);
    lines.lineTo(width() + 0.5, y);
    lines.moveTo(x, 0.5);
    lines.lineTo(x, height() + 0.5);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.strokePath(lines.translated(0.5, 0.5), QPen(QColor(0, 0, 0, 153), 1));
    painter.strokePath(lines, QPen(QColor(255, 255, 255, 217), 1));
    painter.restore();
}

void PickerOverlayView::track(QPointF local) {
    TargetPickerModel& model = picker_.model();
    const Point global{screenFrame_.x() + local.x(), screenFrame_.y() + local.y()};
    model.setPointerLocation(global);
    if (model.mode() == PickerMode::display) {
        model.setHoveredDisplayID(displayID_);
    } else if (model.mode() == PickerMode::window) {
        model.setHoveredWindowID(PickerOverlayRules::windowAt(model.windows(), global));
    }
}

void PickerOverlayView::mouseMoveEvent(QMouseEvent* event) {
    track(event->position());
    QWidget::mouseMoveEvent(event);
}

void PickerOverlayView::leaveEvent(QEvent* event) {
    TargetPickerModel& model = picker_.model();
    if (model.mode() == PickerMode::display && model.hoveredDisplayID() == displayID_) {
        model.setHoveredDisplayID(std::nullopt);
    }
    QWidget::leaveEvent(event);
}

void PickerOverlayView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    track(event->position());
    TargetPickerModel& model = picker_.model();
    if (model.mode() == PickerMode::display) {
        model.clickDisplay(displayID_);
    } else if (model.mode() == PickerMode::window) {
        model.clickHoveredWindow();
    }
    event->accept();
}

}  // namespace tavrin
