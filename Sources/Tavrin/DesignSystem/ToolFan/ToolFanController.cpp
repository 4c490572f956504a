#include "Tavrin/DesignSystem/ToolFan/ToolFanController.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cmath>

#include "Tavrin/DesignSystem/KitStyle.h"
#include "Tavrin/DesignSystem/ScreenRects.h"
#include "Tavrin/DesignSystem/StudioGlass.h"
#include "Tavrin/DesignSystem/ToolFan/ToolFanView.h"

namespace tavrin {

namespace {

// Whether a mouse button is down anywhere on the display, for clicks in other applications.
bool buttonDownElsewhere(QPoint global) {
    xcb_connection_t* c = x11Connection();
    if (c == nullptr || QApplication::topLevelAt(global) != nullptr) {
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr);
    if (reply == nullptr) {
        return false;
    }
    const bool down = (reply->mask & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3)) != 0;
    free(reply);
    return down;
}

}  // namespace

ToolFanController::ToolFanController() : pointer([] { return QCursor::pos(); }) {
    tracking_.setInterval(16);
    tracking_.setTimerType(Qt::PreciseTimer);
    connect(&tracking_, &QTimer::timeout, this, &ToolFanController::track);
}

ToolFanController::~ToolFanController() {
    stopTracking();
}

QWidget* ToolFanController::preparedPanel() {
    if (panel_) {
        return panel_.get();
    }
    panel_ = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                                    Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
    panel_->setAttribute(Qt::WA_TranslucentBackground);
    panel_->setAttribute(Qt::WA_ShowWithoutActivating);
    panel_->setGeometry(0, 0, int(ToolFanRules::viewSide), int(ToolFanRules::viewSide));
    StudioGlass::prepareWindow(*panel_);
    QPointer<ToolFanController> self(this);
    state_.onPick = [self](int index) {
        if (self) {
            self->pick(index);
        }
    };
    view_ = new ToolFanView(state_, panel_.get());
    view_->move(0, 0);
    setIgnoresMouse(true);
    return panel_.get();
}

void ToolFanController::setIgnoresMouse(bool ignores) {
    if (!panel_ || (ignores == ignoresMouse_ && panel_->testAttribute(Qt::WA_TransparentForMouseEvents) == ignores)) {
        return;
    }
    ignoresMouse_ = ignores;
    panel_->setAttribute(Qt::WA_TransparentForMouseEvents, ignores);
    view_->setAttribute(Qt::WA_TransparentForMouseEvents, ignores);
    // On X11 the window's input region decides where clicks land: empty lets them through to what lies beneath.
    if (xcb_connection_t* c = x11Connection(); c != nullptr && panel_->windowHandle() != nullptr) {
        const xcb_rectangle_t whole{0, 0, uint16_t(panel_->width()), uint16_t(panel_->height())};
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                             xcb_window_t(panel_->winId()), 0, 0, ignores ? 0 : 1, &whole);
        xcb_flush(c);
    }
}

QRect ToolFanController::controlRect() const {
    if (!anchor_ || anchor_->window() == nullptr) {
        return {};
    }
    return {anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size()};
}

bool ToolFanController::inControlMargin(QPoint global) const {
    if (!anchor_) {
        return false;
    }
    const double m = ToolFanRules::controlMargin;
    return QRectF(controlRect()).adjusted(-m, -m, m, m).contains(QPointF(global));
}

void ToolFanController::hoverChanged(bool hovering) {
    pendingOpen_.cancel();
    if (!hovering) {
        waitsForExit_ = false;
        return;
    }
    if (isOpen_ || waitsForExit_) {
        return;
    }
    preparedPanel();
    QPointer<ToolFanController> self(this);
    pendingOpen_.start(ToolFanRules::hoverDelaySeconds, [self] {
        if (self) {
            self->open();
        }
    });
}

void ToolFanController::open() {
    pendingOpen_.cancel();
    if (isOpen_ || !anchor_ || anchor_->window() == nullptr || !anchor_->window()->isVisible()) {
        return;
    }
    std::vector<ToolFanItem> list = items();
    if (list.empty()) {
        return;
    }
    QWidget* panel = preparedPanel();
    const bool closeWasPending = finishClose_.isPending();
    finishClose_.cancel();
    isOpen_ = true;
    const QRect r = controlRect();
    const Point centreUp = ToolFanRules::fanCenter(yUpRect(r), arc);
    const QPointF centre(centreUp.x, -centreUp.y);
    QWindow* window = anchor_->window()->windowHandle();
    const bool sameParent = panel->windowHandle() != nullptr && panel->windowHandle()->transientParent() == window;
    if (!(closeWasPending && sameParent)) {
        state_.setItems(std::move(list));
        state_.setArc(arc);
        state_.setHighlighted(std::nullopt, KitAnimation::none());
        state_.setExpanded(false, KitAnimation::none());
        state_.setLabelsVisible(false, KitAnimation::none());
        state_.setBordersVisible(false, KitAnimation::none());
        state_.setClosing(false);
        state_.setVisible(true, KitAnimation::none());
        state_.setOrigin(ToolFanRules::origin(yUpRect(r), centreUp));
    }
    const double half = ToolFanRules::viewSide / 2;
    panel->setGeometry(int(std::lround(centre.x() - half)), int(std::lround(centre.y() - half)),
                       int(ToolFanRules::viewSide), int(ToolFanRules::viewSide));
    if (panel->windowHandle() == nullptr) {
        panel->winId();
    }
    if (!sameParent && window != nullptr) {
        panel->windowHandle()->setTransientParent(window);
    }
    panel->show();
    panel->raise();
    setIgnoresMouse(true);
    startTracking();
    const int generation = ++revealGeneration_;
    if (KitStyle::reduceMotion()) {
        state_.setExpanded(true, KitAnimation::none());
        state_.setLabelsVisible(true, KitAnimation::none());
        state_.setBordersVisible(true, KitAnimation::none());
        return;
    }
    // The reveal starts on a later turn, after the collapsed frame is on screen.
    QPointer<ToolFanController> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, generation] {
            if (!self || !self->isOpen_ || generation != self->revealGeneration_) {
                return;
            }
            ToolFanState& s = self->state_;
            const KitAnimation grow = KitAnimation::curve(0.18, 0.82, 0.24, 1, 0.2);
            s.setExpanded(true, grow);
            s.setClosing(false);
            s.setVisible(true, grow);
            self->revealLabels_.start(0.05, [self] {
                if (self && self->isOpen_) {
                    self->state_.setLabelsVisible(true, KitAnimation::easeOut(0.1));
                }
            });
            self->revealBorders_.start(0.2, [self] {
                if (self && self->isOpen_) {
                    self->state_.setBordersVisible(true, KitAnimation::easeOut(0.06));
                }
            });
        },
        Qt::QueuedConnection);
}

void ToolFanController::startTracking() {
    if (!Animator::usesTestClock()) {
        tracking_.start();
    }
    outside_.reset();
    if (!monitoring_) {
        qApp->installEventFilter(this);
        monitoring_ = true;
    }
}

void ToolFanController::stopTracking() {
    tracking_.stop();
    if (monitoring_) {
        qApp->removeEventFilter(this);
        monitoring_ = false;
    }
}

std::optional<int> ToolFanController::petalIndexAtScreen(QPoint global) const {
    if (!panel_) {
        return std::nullopt;
    }
    const QPoint local = global - panel_->geometry().topLeft();
    return ToolWheelGeometry::petalIndex({double(local.x()), double(local.y())}, ToolFanRules::center,
                                         int(state_.items().size()), state_.arc());
}

void ToolFanController::track() {
    if (!isOpen_ || !panel_ || !anchor_ || anchor_->window() == nullptr || !anchor_->window()->isVisible()) {
        close();
        return;
    }
    const QPoint global = pointer();
    const QPoint local = global - panel_->geometry().topLeft();
    const Point p{double(local.x()), double(local.y())};
    setIgnoresMouse(!petalIndexAtScreen(global).has_value());
    state_.hover(p);
    if (buttonDownElsewhere(global) && !inControlMargin(global)) {
        close();
        return;
    }
    const bool inside = inControlMargin(global) || ToolFanRules::keepsOpen(p, arc);
    if (outside_.update(inside, Animator::now())) {
        close();
    }
}

void ToolFanController::pick(int index) {
    if (!isOpen_ || index < 0 || index >= int(state_.items().size())) {
        return;
    }
    const std::function<void()> action = state_.items()[size_t(index)].action;
    close();
    if (action) {
        action();
    }
}

void ToolFanController::close() {
    pendingOpen_.cancel();
    if (!isOpen_ || !panel_) {
        return;
    }
    isOpen_ = false;
    ++revealGeneration_;
    revealLabels_.cancel();
    revealBorders_.cancel();
    waitsForExit_ = anchor_ && inControlMargin(pointer());
    stopTracking();
    setIgnoresMouse(true);
    if (KitStyle::reduceMotion()) {
        finishClosing();
        return;
    }
    const KitAnimation quick = KitAnimation::easeOut(0.08);
    state_.setLabelsVisible(false, quick);
    state_.setBordersVisible(false, quick);
    state_.setHighlighted(std::nullopt, quick);
    const KitAnimation shrink = KitAnimation::curve(0.4, 0, 0.2, 1, 0.18);
    state_.setClosing(true);
    state_.setExpanded(false, shrink);
    state_.setVisible(false, shrink);
    QPointer<ToolFanController> self(this);
    finishClose_.start(ToolFanRules::closeSeconds, [self] {
        if (self) {
            self->finishClosing();
        }
    });
}

void ToolFanController::finishClosing() {
    finishClose_.cancel();
    if (panel_) {
        if (panel_->windowHandle() != nullptr) {
            panel_->windowHandle()->setTransientParent(nullptr);
        }
        panel_->hide();
    }
}

bool ToolFanController::eventFilter(QObject* watched, QEvent* event) {
    // Every mouse event reaches its window object once before the widgets; that is where the fan looks.
    if (!isOpen_ || !watched->isWindowType()) {
        return QObject::eventFilter(watched, event);
    }
    const bool onPanel = panel_ && watched == panel_->windowHandle();
    switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                close();
                return true;
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const bool left = mouse->button() == Qt::LeftButton;
            if (left && onPanel) {
                const std::optional<int> petal = petalIndexAtScreen(pointer());
                if (!petal) {
                    return false;
                }
                if (event->type() == QEvent::MouseButtonRelease) {
                    pick(*petal);
                }
                return true;
            }
            if (event->type() == QEvent::MouseButtonRelease || onPanel) {
                break;
            }
            if (!inControlMargin(pointer())) {
                close();
            }
            break;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

namespace {

// Watches the control: hover for the fan, and hiding to close it.
class ToolFanAnchor : public QObject {
public:
    ToolFanAnchor(QWidget* control, ToolFanController& controller) : QObject(control), controller_(&controller) {
        control->installEventFilter(this);
        control->setAttribute(Qt::WA_Hover);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (!controller_) {
            return false;
        }
        switch (event->type()) {
            case QEvent::Enter:
                controller_->hoverChanged(true);
                break;
            case QEvent::Leave:
                controller_->hoverChanged(false);
                break;
            case QEvent::Hide:
                controller_->close();
                break;
            default:
                break;
        }
        return false;
    }

private:
    QPointer<ToolFanController> controller_;
};

}  // namespace

void toolFan(QWidget* control, ToolFanController& controller, const ToolWheelGeometry::Arc& arc,
             std::function<std::vector<ToolFanItem>()> items) {
    controller.setAnchor(control);
    controller.arc = arc;
    controller.items = std::move(items);
    new ToolFanAnchor(control, controller);
}

}  // namespace tavrin
