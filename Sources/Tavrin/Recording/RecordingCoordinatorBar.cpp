#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Tavrin/DesignSystem/HoverTip/HoverTipAnchor.h"
#include "Tavrin/Recording/AreaSizePanel.h"
#include "Tavrin/Recording/BarButtons.h"
#include "Tavrin/Recording/RecordingBarModel.h"
#include "Tavrin/Recording/RecordingBarView.h"
#include "Tavrin/Recording/RecordingCoordinator.h"
#include "Tavrin/Recording/TargetPicker.h"
#include "TavrinCore/Diagnostics/DiagnosticsLog.h"

namespace tavrin {

namespace {

constexpr const char* barPositionKey = "recordingBarPosition";
constexpr const char* crosshairModeKey = "crosshairMode";

RecordingBarModel::Phase barPhase(RecordingPhase phase) {
    switch (phase) {
        case RecordingPhase::idle:
            return RecordingBarModel::Phase::idle;
        case RecordingPhase::countdown:
            return RecordingBarModel::Phase::countdown;
        case RecordingPhase::recording:
            return RecordingBarModel::Phase::recording;
        case RecordingPhase::paused:
            return RecordingBarModel::Phase::paused;
        case RecordingPhase::finishing:
            break;
    }
    return RecordingBarModel::Phase::finishing;
}

std::optional<RecordingBarModel::Mode> barMode(std::optional<RecordingMode> mode) {
    if (!mode) {
        return std::nullopt;
    }
    return static_cast<RecordingBarModel::Mode>(static_cast<int>(*mode));
}

// Saves where the user drags the bar: the bottom centre of its glass.
class BarMoveWatcher final : public QObject {
public:
    BarMoveWatcher(std::function<void()> moved, QObject* parent) : QObject(parent), moved_(std::move(moved)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Move) {
            moved_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> moved_;
};

}  // namespace

const std::optional<Rect>& RecordingCoordinator::pickedArea() const { return picker().model().area(); }

const std::optional<std::uint32_t>& RecordingCoordinator::pickedAreaDisplayID() const {
    return picker().model().areaDisplayID();
}

TargetPicker& RecordingCoordinator::picker() const {
    if (!picker_) {
        auto* self = const_cast<RecordingCoordinator*>(this);
        picker_ = std::make_unique<TargetPicker>(
            PickerOptions{}, [self](const PickerChoice& choice, QWidget* parent) {
                return self->pickerControls(choice, parent);
            });
        QObject::connect(picker_.get(), &TargetPicker::changed, self, &RecordingCoordinator::changed);
    }
    return *picker_;
}

// The controls beside a chosen target: the start button, and for an area its size panel above it.
QWidget* RecordingCoordinator::pickerControls(const PickerChoice& choice, QWidget* parent) {
    auto* controls = new QWidget(parent);
    auto* column = new QVBoxLayout(controls);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* start = new RecordButton(QStringLiteral("Start Recording"), controls);
    QPointer<RecordingCoordinator> self(this);
    switch (choice.kind) {
        case PickerChoice::Kind::display: {
            const std::uint32_t display = choice.displayID;
            connect(start, &QAbstractButton::clicked, this, [self, display] {
                if (self) {
                    self->startSelectedDisplay(display);
                }
            });
            break;
        }
        case PickerChoice::Kind::window: {
            const CapturableWindow window = choice.window;
            connect(start, &QAbstractButton::clicked, this, [self, window] {
                if (self) {
                    self->startWindow(window);
                }
            });
            // Beside the start button: the window's size presets, fixed when the controls are made.
            auto* row = new QHBoxLayout();
            row->setSpacing(8);
            row->addWidget(start);
            auto* resize = new BarSymbolButton("arrow.up.left.and.arrow.down.right", 15, 1, controls);
            resize->setObjectName(QStringLiteral("resizeWindow"));
            resize->setAccessibleName(QStringLiteral("Resize Window"));
            hoverTip(resize, QStringLiteral("Resize window"));
            const std::vector<MenuEntry> entries = windowPresetEntries(window);
            connect(resize, &QAbstractButton::clicked, this, [entries] { PopupMenu::show(entries); });
            row->addWidget(resize);
            column->addLayout(row);
            return controls;
        }
        case PickerChoice::Kind::area:
            controls->setFixedWidth(272);
            column->addWidget(new AreaSizePanel(
                picker(), [self] { return self ? self->areaPresetEntries() : std::vector<MenuEntry>{}; },
                [self] { return self ? self->savedSizeEntries() : std::vector<MenuEntry>{}; }, controls));
            connect(start, &QAbstractButton::clicked, this, [self] {
                if (self) {
                    self->startArea(std::nullopt, true);
                }
            });
            break;
    }
    column->addWidget(start, 0, Qt::AlignHCenter);
    return controls;
}

void RecordingCoordinator::syncBarModel() {
    if (!barModel_) {
        return;
    }
    barModel_->setPhase(barPhase(phase_));
    barModel_->setMode(barMode(mode_));
    barModel_->setMicLevel(micLevel_);
    barModel_->setMicrophoneAccess(access(PermissionKind::microphone));
    barModel_->setCameraAccess(access(PermissionKind::camera));
}

std::optional<QPointF> RecordingCoordinator::savedBarPosition() const {
    const QVariantList stored = defaults_.value(barPositionKey).toList();
    if (stored.size() != 2) {
        return std::nullopt;
    }
    bool xOK = false;
    bool yOK = false;
    const double x = stored[0].toDouble(&xOK);
    const double y = stored[1].toDouble(&yOK);
    if (!xOK || !yOK) {
        return std::nullopt;
    }
    return QPointF(x, y);
}

void RecordingCoordinator::showBar(std::optional<Mode> mode) {
    if (phase_ != Phase::idle) {
        return;
    }
    if (permissions_.status(PermissionKind::screen) != PermissionStatus::authorized) {
        qCInfo(recordingLog, "Not showing the recording bar: screen recording is not allowed");
        return;
    }
    if (!bar_) {
        barModel_ = std::make_unique<RecordingBarModel>(countdown_);
        bar_ = RecordingBarPanel::make(*barModel_);
        QPointer<RecordingCoordinator> self(this);
        bar_->onCancel = [self] {
            if (self) {
                self->dismissStep();
            }
        };
        bar_->onKey = [self](QKeyEvent* event) {
            return self && self->handleBarKey(event->key(), event->modifiers());
        };
        bar_->installEventFilter(new BarMoveWatcher(
            [self] {
                if (!self || !self->bar_ || !self->isBarVisible_ || self->isLayingOutBar_) {
                    return;
                }
                const double margin = self->bar_->glassMargin();
                const QRectF glass = QRectF(self->bar_->geometry()).adjusted(margin, margin, -margin, -margin);
                self->defaults_.setValue(barPositionKey, QVariantList{glass.center().x(), glass.bottom()});
            },
            bar_.get()));
        connect(barModel_.get(), &RecordingBarModel::dismissStepRequested, this, &RecordingCoordinator::dismissStep);
        connect(barModel_.get(), &RecordingBarModel::modeToggled, this, [this](RecordingBarModel::Mode mode) {
            toggleMode(static_cast<Mode>(static_cast<int>(mode)));
        });
        connect(barModel_.get(), &RecordingBarModel::recordNowRequested, this,
                &RecordingCoordinator::beginCaptureNow);
        connect(barModel_.get(), &RecordingBarModel::layoutRequested, this, [this] { layoutBar(false); });
        connect(barModel_.get(), &RecordingBarModel::cameraMenuRequested, this, &RecordingCoordinator::showCameraMenu);
        connect(barModel_.get(), &RecordingBarModel::microphoneMenuRequested, this,
                &RecordingCoordinator::showMicrophoneMenu);
        connect(barModel_.get(), &RecordingBarModel::optionsMenuRequested, this, &RecordingCoordinator::showOptionsMenu);
        barModel_->displaysMenuEntries = [self] { return self ? self->displaysMenuEntries() : std::vector<MenuEntry>{}; };
        barModel_->windowsMenuEntries = [self] { return self ? self->windowsMenuEntries() : std::vector<MenuEntry>{}; };
        connect(this, &RecordingCoordinator::changed, this, &RecordingCoordinator::syncBarModel);
        connect(this, &RecordingCoordinator::phaseChanged, this, &RecordingCoordinator::syncBarModel);
        syncBarModel();
    }
    if (!isBarVisible_) {
        setBarVisible(true);
        barScreen_ = nullptr;
        const std::optional<QPointF> saved = savedBarPosition();
        for (QScreen* screen : ScreenSpace::screens()) {
            if (saved && screen->geometry().contains(saved->toPoint())) {
                barScreen_ = screen;
                break;
            }
        }
        if (!barScreen_) {
            barScreen_ = QGuiApplication::screenAt(QCursor::pos());
        }
        layoutBar(true);
        bar_->orderFrontRegardless();
        barModel_->setBarRevealed(true);
        bumpInputs();
    }
    bar_->makeKey();
    if (mode && mode != mode_) {
        applyMode(mode);
    }
}

void RecordingCoordinator::closeBar() {
    applyMode(std::nullopt);
    hideBar();
    updateCameraPreview();
}

void RecordingCoordinator::hideBar() {
    setBarVisible(false);
    if (barModel_) {
        barModel_->setBarRevealed(false);
    }
    stopListening();
    if (bar_) {
        bar_->orderOut();
    }
}

void RecordingCoordinator::toggleMode(Mode mode) {
    if (mode == Mode::device) {
        // Connected phones and tablets are chosen from the device menu, which is not offered here.
        applyMode(std::nullopt);
        return;
    }
    applyMode(mode_ == mode ? std::nullopt : std::optional<Mode>(mode));
}

void RecordingCoordinator::applyMode(std::optional<Mode> mode) {
    if (mode_ == Mode::area) {
        rememberArea();
    }
    setMode(mode);
    TargetPicker& targets = picker();
    QPointer<RecordingCoordinator> self(this);
    targets.onCancel = [self] {
        if (self) {
            self->dismissStep();
        }
    };
    targets.onKey = [self](QKeyEvent* event) { return self && self->handleBarKey(event->key(), event->modifiers()); };
    PickerOptions options = targets.model().options();
    options.crosshairMode = defaults_.value(crosshairModeKey, 0).toInt();
    options.takesKeyFocus = mode == Mode::area;
    options.includesOwnWindows = settings_.showTavrinWindows;
    targets.model().setOptions(options);
    if (!mode || *mode == Mode::device) {
        targets.setMode(std::nullopt);
    } else if (*mode == Mode::display) {
        targets.setMode(PickerMode::display);
    } else if (*mode == Mode::window) {
        targets.setMode(PickerMode::window);
    } else {
        targets.setMode(PickerMode::area);
        restoreArea();
        return;
    }
    if (bar_ && isBarVisible_) {
        bar_->makeKey();
    }
}

void RecordingCoordinator::dismissStep() {
    if (phase_ == Phase::countdown) {
        cancelCountdown();
    } else if (mode_) {
        applyMode(std::nullopt);
    } else {
        closeBar();
    }
}

bool RecordingCoordinator::handleBarKey(int key, Qt::KeyboardModifiers modifiers) {
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    switch (key) {
        case Qt::Key_1:
            toggleMode(Mode::display);
            return true;
        case Qt::Key_2:
            toggleMode(Mode::window);
            return true;
        case Qt::Key_3:
            toggleMode(Mode::area);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (phase_ == Phase::countdown) {
                beginCaptureNow();
                return true;
            }
            return false;
        default:
            return false;
    }
}

void RecordingCoordinator::layoutBar(bool recenter) {
    if (!bar_ || !bar_->hostView()) {
        return;
    }
    const QSize size = bar_->fittingContentSize();
    if (size.width() <= 0) {
        return;
    }
    QScreen* screen = barScreen_ ? barScreen_ : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const double margin = bar_->glassMargin();
    const QRect bounds = screen->geometry();
    const std::optional<QPointF> saved = savedBarPosition();
    QRectF frame;
    if (recenter && saved && bounds.contains(saved->toPoint())) {
        const double width = std::ceil(double(size.width()));
        double x = std::floor(saved->x() - width / 2);
        const QRect visible = screen->availableGeometry();
        x = std::min(std::max(x, visible.left() - margin), visible.right() + 1 + margin - width);
        frame = QRectF(x, saved->y() + margin - size.height(), width, size.height());
    } else if (!recenter && bar_->geometry().width() != 0) {
        const QRect current = bar_->geometry();
        frame = QRectF(current.center().x() + 0.5 - size.width() / 2.0, current.bottom() + 1 - size.height(),
                       size.width(), size.height());
    } else {
        frame = QRectF(bounds.center().x() + 0.5 - size.width() / 2.0,
                       bounds.bottom() + 1 - 56 + margin - size.height(), size.width(), size.height());
    }
    isLayingOutBar_ = true;
    bar_->setGeometry(frame.toAlignedRect());
    isLayingOutBar_ = false;
}

}  // namespace tavrin
