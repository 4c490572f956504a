#include "Tavrin/Recording/TargetPicker.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QScreen>

#include "Tavrin/Capture/CaptureSources.h"
#include "Tavrin/Recording/PickerOverlayView.h"

namespace tavrin {

TargetPicker::TargetPicker(PickerOptions options, Controls controls, std::unique_ptr<PickerEnvironment> environment)
    : environment_(environment ? std::move(environment) : std::make_unique<DesktopPickerEnvironment>()),
      model_(std::move(options), *environment_),
      controls_(std::move(controls)) {
    model_.onChange = [this] { Q_EMIT changed(); };
    model_.onPointerChange = [this] { Q_EMIT pointerChanged(); };
    model_.onCommit = [this](const CaptureTarget& target) {
        if (onCommit) {
            onCommit(target);
        }
    };
}

TargetPicker::~TargetPicker() {
    if (monitoringFlags_) {
        qApp->removeEventFilter(this);
    }
}

QWidget* TargetPicker::buildControls(const PickerChoice& choice, QWidget* parent) const {
    return controls_ ? controls_(choice, parent) : nullptr;
}

void TargetPicker::setMode(std::optional<PickerMode> mode) {
    model_.setMode(mode);
    if (!mode) {
        hide();
        return;
    }
    updateWindowRefresh();
    if (!overlays_.panels().empty()) {
        if (model_.options().takesKeyFocus) {
            overlays_.makeKeyUnderPointer();
        }
    } else {
        show();
    }
    const QPoint pointer = QCursor::pos();
    model_.setPointerLocation({double(pointer.x()), double(pointer.y())});
}

void TargetPicker::show() {
    const QPointer<TargetPicker> self(this);
    overlays_.show(
        model_.options().level, model_.options().takesKeyFocus,
        [self] {
            if (self && self->onCancel) {
                self->onCancel();
            }
        },
        [self](QKeyEvent* event) { return self ? self->handleKey(event) : false; },
        [this](QScreen* screen) -> QWidget* {
            const int fps = static_cast<int>(std::lround(screen->refreshRate()));
            return new PickerOverlayView(*this, ScreenSpace::globalFrame(screen), ScreenSpace::displayID(screen),
                                         screen->name(), fps);
        });
    if (!monitoringFlags_) {
        qApp->installEventFilter(this);
        monitoringFlags_ = true;
    }
}

void TargetPicker::hide() {
    overlays_.hide();
    windowChanges_.reset();
    if (monitoringFlags_) {
        qApp->removeEventFilter(this);
        monitoringFlags_ = false;
    }
    model_.setCommandHeld(false);
}

bool TargetPicker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && windowsChangedDuringPress_) {
        windowsChangedDuringPress_ = false;
        QMetaObject::invokeMethod(this, &TargetPicker::windowsChanged, Qt::QueuedConnection);
    }
    // The modifier keys this application sees (Command is Ctrl).
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Control) {
            model_.setCommandHeld(event->type() == QEvent::KeyPress);
        } else {
            model_.setCommandHeld(key->modifiers().testFlag(Qt::ControlModifier));
        }
    }
    return QObject::eventFilter(watched, event);
}

bool TargetPicker::handleKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) {
        const Qt::KeyboardModifiers m = event->modifiers();
        // Command is Ctrl, Control is Super, Option is Alt.
        if (const std::optional<PickerMode> next = model_.spaceToggle(
                m.testFlag(Qt::MetaModifier), m.testFlag(Qt::AltModifier), m.testFlag(Qt::ControlModifier))) {
            setMode(next);
            return true;
        }
    }
    return onKey ? onKey(event) : false;
}

void TargetPicker::updateWindowRefresh() {
    if (model_.mode() != PickerMode::window) {
        windowChanges_.reset();
        return;
    }
    if (!windowChanges_) {
        windowChanges_ = X11WindowChanges::open();
        if (windowChanges_) {
            connect(windowChanges_.get(), &X11WindowChanges::changed, this, &TargetPicker::windowsChanged);
        }
    }
    watchListedTitles();
}

void TargetPicker::windowsChanged() {
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        windowsChangedDuringPress_ = true;
        return;
    }
    model_.refreshWindows();
    watchListedTitles();
}

void TargetPicker::watchListedTitles() {
    if (!windowChanges_) {
        return;
    }
    std::vector<std::uint32_t> ids;
    for (const CapturableWindow& window : model_.windows()) {
        ids.push_back(window.id);
    }
    windowChanges_->watchTitles(ids);
}

}  // namespace tavrin
