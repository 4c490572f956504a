#include "Tavrin/Recording/AreaPickerView.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "Tavrin/DesignSystem/KitShape.h"
#include "Tavrin/Recording/PickerStyle.h"
#include "Tavrin/Recording/TargetPicker.h"
#include "TavrinCore/Picker/PickerOverlayRules.h"

namespace tavrin {

namespace G = AreaPickerGeometry;

namespace {

QRectF qtRect(const Rect& r) {
    return QRectF(r.x(), r.y(), r.width(), r.height());
}

}  // namespace

AreaPickerView::AreaPickerView(TargetPicker& picker, Rect screenFrame, std::uint32_t displayID, QWidget* parent)
    : QWidget(parent), picker_(picker), screenFrame_(screenFrame), displayID_(displayID) {
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QString::fromStdString(picker.model().options().areaPrompt));
    setCursorShape(G::Cursor::crosshair);
    connect(&picker, &TargetPicker::changed, this, &AreaPickerView::refresh);
    connect(&picker, &TargetPicker::pointerChanged, this, [this] { update(); });
    refresh();
}

bool AreaPickerView::isAdjustable() const {
    return picker_.model().options().commit == PickerCommit::confirm;
}

std::optional<Rect> AreaPickerView::localArea() const {
    return PickerOverlayRules::localArea(picker_.model(), screenFrame_, displayID_);
}

void AreaPickerView::refresh() {
    const std::optional<Rect> local = localArea();
    std::optional<PickerChoice> choice;
    if (local && isAdjustable() && picker_.model().mode() == PickerMode::area) {
        choice = PickerChoice::areaOf(local->offsetBy(screenFrame_.x(), screenFrame_.y()), displayID_);
    }
    // The controls stay while the area changes; they are made again only for a new kind of choice.
    if (choice.has_value() != controlsChoice_.has_value()) {
        delete controls_;
        controls_ = choice ? picker_.buildControls(*choice, this) : nullptr;
        if (controls_) {
            controls_->show();
        }
    }
    controlsChoice_ = choice;
    if (controls_ && local) {
        controls_->adjustSize();
        const QSize size = controls_->sizeHint();
        const Point centre =
            G::controlsCenter(*local, Rect(0, 0, width(), height()), Size{double(size.width()), double(size.height())});
        controls_->setGeometry(int(std::lround(centre.x - size.width() / 2.0)),
                               int(std::lround(centre.y - size.height() / 2.0)), size.width(), size.height());
        controls_->raise();
    }
    update();
}

void AreaPickerView::setCursorShape(G::Cursor cursor) {
    cursor_ = cursor;
    switch (cursor) {
        case G::Cursor::arrow:
            setCursor(Qt::ArrowCursor);
            break;
        case G::Cursor::crosshair:
            setCursor(Qt::CrossCursor);
            break;
        case G::Cursor::openHand:
            setCursor(Qt::OpenHandCursor);
            break;
        case G::Cursor::resizeUpDown:
            setCursor(Qt::SizeVerCursor);
            break;
        case G::Cursor::resizeLeftRight:
            setCursor(Qt::SizeHorCursor);
            break;
    }
}

void AreaPickerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TargetPickerModel& model = picker_.model();
    const QRectF bounds = rect();
    const std::optional<Rect> local = localArea();
    if (!local) {
        painter.fillRect(bounds, PickerStyle::dimming());
        if (!model.area()) {
            // The prompt pill: dark text on a light capsule with a soft shadow.
            const QString prompt = QString::fromStdString(model.options().areaPrompt);
            QFont font = PickerStyle::systemFont(17, QFont::Normal);
            painter.setFont(font);
            const QRectF text =
                painter.fontMetrics().boundingRect(QRect(0, 0, 600, 400), Qt::AlignCenter | Qt::TextWordWrap, prompt);
            QRectF pill(0, 0, text.width() + 48, text.height() + 26);
            pill.moveCenter(bounds.center());
            const QPainterPath capsule = KitShape::capsule(pill);
            for (int spread = 6; spread >= 1; --spread) {
                painter.fillPath(KitShape::capsule(pill.adjusted(-spread, -spread + 4, spread, spread + 4)),
                                 QColor(0, 0, 0, 46 / (spread + 1)));
            }
            painter.fillPath(capsule, QColor::fromRgbF(0.94f, 0.94f, 0.94f, 0.96f));
            painter.setPen(QColor(0, 0, 0, 217));
            painter.drawText(pill, Qt::AlignCenter | Qt::TextWordWrap, prompt);
        }
    } else {
        const QRectF area = qtRect(*local);
        QPainterPath dim;
        dim.setFillRule(Qt::OddEvenFill);
        dim.addRect(bounds);
        dim.addRect(area);
        painter.fillPath(dim, PickerStyle::dimming());
        // The quarter grid and the border.
        for (const double f : {0.25, 0.5, 0.75}) {
            const QColor grey = QColor::fromRgbF(0.5333f, 0.5333f, 0.5333f, f == 0.5 ? 0.5f : 0.2f);
            painter.fillRect(QRectF(area.left(), area.top() + area.height() * f, area.width(), 1), grey);
            painter.fillRect(QRectF(area.left() + area.width() * f, area.top(), 1, area.height()), grey);
        }
        painter.setPen(QPen(QColor(255, 255, 255, 128), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
        if (isAdjustable()) {
            for (const Point& p : G::handlePoints(*local)) {
                const QRectF dot(p.x - 4.5, p.y - 4.5, 9, 9);
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(0, 0, 0, 77));
                painter.drawEllipse(dot.adjusted(-1, -1, 1, 1));
                painter.setBrush(Qt::white);
                painter.drawEllipse(dot);
                painter.setPen(QPen(QColor(0, 0, 0, 89), 1));
                painter.setBrush(Qt::NoBrush);
                painter.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
            }
        } else {
            const QString text = QString::fromStdString(PickerOverlayRules::readoutSize(local->size));
            QFont font = PickerStyle::systemFont(12, QFont::Medium);
            painter.setFont(font);
            const Point at = PickerOverlayRules::readoutOffset({local->maxX(), local->maxY()},
                                                               Size{double(width()), double(height())});
            const QRectF label(at.x, at.y, painter.fontMetrics().horizontalAdvance(text) + 14,
                               painter.fontMetrics().height() + 6);
            painter.fillPath(KitShape::capsule(label), QColor(0, 0, 0, 166));
            painter.setPen(Qt::white);
            painter.drawText(label, Qt::AlignCenter, text);
        }
    }
    if (PickerOverlayRules::showsCrosshair(model, screenFrame_)) {
        const Point pointer = model.pointerLocation();
        const double x = std::floor(pointer.x - screenFrame_.x()) + 0.5;
        const double y = std::floor(pointer.y - screenFrame_.y()) + 0.5;
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(QColor(0, 0, 0, 153), 1));
        painter.drawLine(QPointF(1, y + 0.5), QPointF(width() + 1, y + 0.5));
        painter.drawLine(QPointF(x + 0.5, 1), QPointF(x + 0.5, height() + 1));
        painter.setPen(QPen(QColor(255, 255, 255, 217), 1));
        painter.drawLine(QPointF(0.5, y), QPointF(width() + 0.5, y));
        painter.drawLine(QPointF(x, 0.5), QPointF(x, height() + 0.5));
    }
}

void AreaPickerView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    pressAt_ = event->position();
    event->accept();
}

void AreaPickerView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    picker_.model().setPointerLocation({screenFrame_.x() + p.x(), screenFrame_.y() + p.y()});
    if (pressAt_ && (event->buttons() & Qt::LeftButton)) {
        if (drag_ || std::hypot(p.x() - pressAt_->x(), p.y() - pressAt_->y()) >= 1) {
            changed(p);
        }
        return;
    }
    setCursorShape(G::cursorAt({p.x(), p.y()}, localArea(), isAdjustable(), picker_.model().area().has_value()));
}

void AreaPickerView::changed(QPointF current) {
    TargetPickerModel& model = picker_.model();
    const Point start{pressAt_->x(), pressAt_->y()};
    if (!drag_) {
        drag_ = G::classify(start, localArea(), isAdjustable());
        if (drag_->kind == G::Drag::Kind::create) {
            model.setDrawingArea(true);
            setCursorShape(G::Cursor::crosshair);
        }
    }
    const bool soft = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    const Rect local =
        G::dragged(*drag_, start, {current.x(), current.y()}, Size{double(width()), double(height())}, soft);
    model.setAreaDisplayID(displayID_);
    model.setArea(G::globalArea(local, screenFrame_));
}

void AreaPickerView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressAt_) {
        return;
    }
    const bool dragged = drag_.has_value();
    pressAt_.reset();
    drag_.reset();
    if (dragged) {
        picker_.model().setDrawingArea(false);
        picker_.model().finishAreaDrag();
    }
    event->accept();
}

}  // namespace tavrin
