#include "Tavrin/DesignSystem/HoverTip/HoverTipController.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "Tavrin/DesignSystem/HoverTip/HoverTipBubble.h"
#include "Tavrin/DesignSystem/KitStyle.h"
#include "Tavrin/DesignSystem/ScreenRects.h"

namespace tavrin {

namespace {

bool applicationIsActive() {
    return QGuiApplication::applicationState() == Qt::ApplicationActive || QApplication::activeWindow() != nullptr;
}

// A floating panel that does not take focus keeps its tips while another application is in front.
bool isNonActivatingPanel(const QWidget* window) {
    return window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) ||
           window->testAttribute(Qt::WA_ShowWithoutActivating);
}

}  // namespace

HoverTipController& HoverTipController::shared() {
    static HoverTipController* controller = new HoverTipController;
    return *controller;
}

HoverTipController::HoverTipController() {
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) {
            hide();
        }
    });
    connect(&fade_, &Animator::changed, this, [this] {
        if (panel_) {
            panel_->setWindowOpacity(fade_.value(0));
        }
    });
}

bool HoverTipController::isShowing() const {
    return panel_ && panel_->isVisible();
}

void HoverTipController::enter(QWidget* anchor, const HoverTipContent& content) {
    if (anchor == suppressed_ || content.title.isEmpty()) {
        return;
    }
    anchor_ = anchor;
    content_ = content;
    pending_.cancel();
    if (!monitoring_) {
        installMonitor();
    }
    if (HoverTipPlacement::showsAtOnce(isShowing(), Animator::now() - lastHidden_)) {
        show(false);
        return;
    }
    pending_.start(HoverTipPlacement::delaySeconds, [this] { show(true); });
}

void HoverTipController::exit(QWidget* anchor) {
    if (suppressed_ == anchor) {
        suppressed_ = nullptr;
    }
    if (anchor_ == anchor) {
        hide();
        anchor_ = nullptr;
        content_.reset();
        removeMonitor();
    }
}

void HoverTipController::update(QWidget* anchor, const HoverTipContent& content) {
    if (anchor_ != anchor || anchor == nullptr) {
        return;
    }
    content_ = content;
    if (isShowing()) {
        show(false);
    }
}

void HoverTipController::announce(QWidget* anchor, const HoverTipContent& content, double seconds) {
    anchor_ = anchor;
    content_ = content;
    if (suppressed_ == anchor) {
        suppressed_ = nullptr;
    }
    pending_.cancel();
    show(true);
    QPointer<QWidget> announced(anchor);
    pending_.start(seconds, [this, announced] {
        if (announced && anchor_ == announced) {
            hide();
            anchor_ = nullptr;
            content_.reset();
        }
    });
}

void HoverTipController::surface() {
    if (panel_) {
        return;
    }
    panel_ = std::make_unique<QWidget>(
        nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
    panel_->setAttribute(Qt::WA_TranslucentBackground);
    panel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    panel_->setAttribute(Qt::WA_ShowWithoutActivating);
    bubble_ = new HoverTipBubble(panel_.get());
}

void HoverTipController::show(bool animated) {
    if (!anchor_ || anchor_->window() == nullptr || !anchor_->isVisible() || !content_) {
        return;
    }
    QWidget* window = anchor_->window();
    if (!applicationIsActive() && !isNonActivatingPanel(window)) {
        return;
    }
    surface();
    bubble_->setContent(*content_);
    const QSize fitting = bubble_->sizeHint();
    const double m = HoverTipPlacement::bubbleMargin;
    const Size tip{fitting.width() - 2 * m, fitting.height() - 2 * m};
    const QRect anchorRect(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size());
    QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    const Rect visible = screen != nullptr ? yUpRect(screen->availableGeometry()) : Rect(-1e7, -1e7, 2e7, 2e7);
    const Point o = HoverTipPlacement::origin(tip, yUpRect(anchorRect), content_->edge, visible);
    const QPoint topLeft(int(std::lround(o.x - m)), int(std::lround(-(o.y + tip.height) - m)));
    panel_->setGeometry(QRect(topLeft, fitting));
    bubble_->setGeometry(QRect(QPoint(0, 0), fitting));
    if (panel_->windowHandle() == nullptr) {
        panel_->winId();
    }
    if (window->windowHandle() != nullptr && panel_->windowHandle()->transientParent() != window->windowHandle()) {
        panel_->windowHandle()->setTransientParent(window->windowHandle());
    }
    const bool wasShowing = isShowing();
    if (animated && !KitStyle::reduceMotion() && !wasShowing) {
        fade_.set(0, 0);
        panel_->setWindowOpacity(0);
        panel_->show();
        fade_.animate(0, 1, KitAnimation::easeOut(HoverTipPlacement::fadeSeconds));
    } else {
        fade_.set(0, 1);
        panel_->setWindowOpacity(1);
        panel_->show();
    }
    panel_->raise();
}

void HoverTipController::hide() {
    pending_.cancel();
    if (isShowing()) {
        panel_->hide();
        lastHidden_ = Animator::now();
    }
}

void HoverTipController::installMonitor() {
    qApp->installEventFilter(this);
    monitoring_ = true;
}

void HoverTipController::removeMonitor() {
    if (monitoring_) {
        qApp->removeEventFilter(this);
        monitoring_ = false;
    }
}

bool HoverTipController::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            // One event reaches the filter once per receiver on its way up; only the first one counts.
            if (anchor_ && suppressed_ != anchor_) {
                suppressed_ = anchor_;
                hide();
            } else if (anchor_) {
                pending_.cancel();
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tavrin
