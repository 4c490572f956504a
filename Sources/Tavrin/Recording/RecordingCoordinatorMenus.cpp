#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QScreen>

#include <unistd.h>

#include "Tavrin/Recording/RecordingCoordinator.h"
#include "Tavrin/Recording/TargetPicker.h"
#include "TavrinCore/Menus/RecordingOptionsLayout.h"
#include "TavrinCore/Recording/BarMenuRules.h"

namespace tavrin {

namespace {

// An action that runs only while the coordinator lives.
std::function<void()> weakly(RecordingCoordinator* coordinator, std::function<void(RecordingCoordinator&)> work) {
    QPointer<RecordingCoordinator> self(coordinator);
    return [self, work = std::move(work)] {
        if (self) {
            work(*self);
        }
    };
}

}  // namespace

void RecordingCoordinator::refreshInputs() { bumpInputs(); }

std::vector<MenuEntry> RecordingCoordinator::inputMenuEntries(PermissionKind kind) {
    const bool microphone = kind == PermissionKind::microphone;
    std::vector<MenuEntry> entries;
    if (access(kind) == InputAccess::denied) {
        const Permissions permissions = permissions_;
        entries.push_back(MenuEntry::item(QStringLiteral("Turn On in System Settings…"),
                                          weakly(this, [permissions, kind](RecordingCoordinator& self) {
                                              self.background([permissions, kind] { permissions.requestNow(kind); },
                                                              [] {});
                                          })));
        entries.push_back(MenuEntry::separator());
    }
    const std::optional<TakeInputs::Device> chosen = microphone ? selectedMicrophone() : chosenCamera();
    entries.push_back(MenuEntry::item(QStringLiteral("None"), weakly(this, [microphone](RecordingCoordinator& self) {
                                          if (microphone) {
                                              self.setRecordMicrophone(false);
                                          } else {
                                              self.setRecordCamera(false);
                                          }
                                          self.refreshInputs();
                                      }),
                                      !chosen));
    const std::vector<CaptureDeviceInfo> devices = microphone ? services_.microphones() : services_.cameras();
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const CaptureDeviceInfo device = devices[i];
        const std::string title = BarMenuRules::deviceTitle(device.localizedName, i == 0);
        entries.push_back(MenuEntry::item(
            QString::fromStdString(title),
            weakly(this,
                   [device, microphone, kind](RecordingCoordinator& self) {
                       if (microphone) {
                           self.setRecordMicrophone(true);
                           self.setMicrophoneID(device.uniqueID);
                       } else {
                           self.setRecordCamera(true);
                           self.setCameraID(device.uniqueID);
                       }
                       self.refreshInputs();
                       self.verifyPermission(kind);
                       self.refreshInputs();
                   }),
            chosen && chosen->id == device.uniqueID));
    }
    if (!microphone) {
        entries.push_back(MenuEntry::separator());
        entries.push_back(MenuEntry::item(QStringLiteral("Hide camera preview"),
                                          weakly(this,
                                                 [](RecordingCoordinator& self) {
                                                     self.setShowCameraPreview(!self.settings().showCameraPreview);
                                                 }),
                                          !settings_.showCameraPreview));
    }
    return entries;
}

std::vector<MenuEntry> RecordingCoordinator::cameraMenuEntries() { return inputMenuEntries(PermissionKind::camera); }

std::vector<MenuEntry> RecordingCoordinator::microphoneMenuEntries() {
    return inputMenuEntries(PermissionKind::microphone);
}

std::vector<MenuEntry> RecordingCoordinator::optionsMenuEntries() {
    std::vector<MenuEntry> entries;
    for (const RecordingOptionsRow& row : RecordingOptionsLayout::rows()) {
        if (const auto* header = std::get_if<RecordingOptionsRow::Header>(&row.value)) {
            entries.push_back(MenuEntry::header(QString::fromStdString(header->title)));
            continue;
        }
        if (std::holds_alternative<RecordingOptionsRow::Separator>(row.value)) {
            entries.push_back(MenuEntry::separator());
            continue;
        }
        const RecordingOption option = std::get<RecordingOption>(row.value);
        const QString title = QString::fromStdString(RecordingOptionsLayout::title(option));
        using Kind = RecordingOption::Kind;
        const auto flip = [&](bool checked, void (RecordingCoordinator::*set)(bool)) {
            entries.push_back(MenuEntry::item(
                title, weakly(this, [set, checked](RecordingCoordinator& self) { (self.*set)(!checked); }), checked));
        };
        switch (option.kind) {
            case Kind::hideDesktopIcons:
                flip(settings_.hideDesktopIcons, &RecordingCoordinator::setHideDesktopIcons);
                break;
            case Kind::showTavrinWindows:
                flip(settings_.showTavrinWindows, &RecordingCoordinator::setShowTavrinWindows);
                break;
            case Kind::captureKeystrokes:
                flip(settings_.captureKeystrokes, &RecordingCoordinator::setCaptureKeystrokes);
                break;
            case Kind::hideDockIcon:
                flip(settings_.hideDockIconWhileRecording, &RecordingCoordinator::setHideDockIconWhileRecording);
                break;
            case Kind::timer: {
                const int seconds = option.seconds;
                entries.push_back(MenuEntry::item(
                    title, weakly(this, [seconds](RecordingCoordinator& self) { self.setCountdownSeconds(seconds); }),
                    settings_.countdownSeconds == seconds));
                break;
            }
            case Kind::systemAudioNone:
            case Kind::systemAudioAll: {
                const SystemAudioChoice choice =
                    option.kind == Kind::systemAudioAll ? SystemAudioChoice::all() : SystemAudioChoice::none();
                entries.push_back(MenuEntry::item(
                    title, weakly(this, [choice](RecordingCoordinator& self) { self.setSystemAudio(choice); }),
                    settings_.systemAudio.kind == choice.kind));
                break;
            }
            case Kind::systemAudioSelectedApps: {
                const std::vector<std::string> selection = settings_.systemAudio.kind == SystemAudioChoice::Kind::apps
                                                               ? settings_.systemAudio.bundleIDs
                                                               : std::vector<std::string>{};
                std::string ownID;
                std::vector<RunningApp> running = services_.runningApps();
                for (const RunningApp& app : running) {
                    if (app.pid == static_cast<std::int32_t>(::getpid())) {
                        ownID = app.bundleID;
                    }
                }
                std::vector<MenuEntry> apps;
                for (const RunningApp& app : BarMenuRules::audioApps(running, ownID)) {
                    const std::string id = app.bundleID;
                    apps.push_back(MenuEntry::item(
                        QString::fromStdString(app.name.empty() ? id : app.name),
                        weakly(this,
                               [selection, id](RecordingCoordinator& self) {
                                   self.setSystemAudio(SystemAudioChoice::apps(BarMenuRules::toggled(selection, id)));
                               }),
                        std::find(selection.begin(), selection.end(), id) != selection.end()));
                }
                entries.push_back(MenuEntry::submenu(title, std::move(apps), true,
                                                     settings_.systemAudio.kind == SystemAudioChoice::Kind::apps));
                break;
            }
            case Kind::settings: {
                MenuEntry settings = MenuEntry::item(title, weakly(this, [](RecordingCoordinator& self) {
                                                         if (self.openSettings) {
                                                             self.openSettings();
                                                         }
                                                     }));
                std::get<MenuEntry::Item>(settings.value).shortcut = QStringLiteral(",");
                entries.push_back(std::move(settings));
                break;
            }
        }
    }
    return entries;
}

std::vector<MenuEntry> RecordingCoordinator::displaysMenuEntries() {
    std::vector<MenuEntry> entries;
    for (QScreen* screen : ScreenSpace::screens()) {
        const std::uint32_t id = ScreenSpace::displayID(screen);
        entries.push_back(MenuEntry::item(screen->name(), weakly(this, [id](RecordingCoordinator& self) {
                                              self.applyMode(Mode::display);
                                              self.picker().model().setSelectedDisplayID(id);
                                          })));
    }
    return entries;
}

std::vector<MenuEntry> RecordingCoordinator::windowsMenuEntries() {
    std::vector<MenuEntry> entries;
    const auto item = [&](const QString& title, std::uint32_t id) {
        return MenuEntry::item(title, weakly(this, [id](RecordingCoordinator& self) {
                                   self.applyMode(Mode::window);
                                   self.picker().model().setSelectedWindowID(id);
                               }));
    };
    for (const BarMenuRules::WindowGroup& group : BarMenuRules::windowGroups(services_.windows(false))) {
        const QString name = QString::fromStdString(group.appName);
        if (group.windows.size() == 1) {
            entries.push_back(item(name, group.windows.front().id));
            continue;
        }
        std::vector<MenuEntry> windows;
        for (const CapturableWindow& window : group.windows) {
            windows.push_back(item(QString::fromStdString(BarMenuRules::windowTitle(window)), window.id));
        }
        entries.push_back(MenuEntry::submenu(name, std::move(windows)));
    }
    return entries;
}

std::vector<MenuEntry> RecordingCoordinator::deviceMenuEntries(const std::vector<CaptureDeviceInfo>& devices,
                                                               std::function<void(const CaptureDeviceInfo&)> pick) {
    if (devices.empty()) {
        return {MenuEntry::item(QStringLiteral("No iPhone connected by USB"), {}),
                MenuEntry::item(QStringLiteral("No iPad connected by USB"), {})};
    }
    std::vector<MenuEntry> entries;
    for (const CaptureDeviceInfo& device : devices) {
        entries.push_back(MenuEntry::item(QString::fromStdString(device.localizedName),
                                          weakly(this, [device, pick](RecordingCoordinator&) { pick(device); })));
    }
    return entries;
}

QPoint RecordingCoordinator::barMenuPoint(RecordingBarModel::BarMenu menu, QSize menuSize) const {
    if (!bar_ || !bar_->isVisible()) {
        return QCursor::pos();
    }
    const QRect frame = bar_->geometry();
    QRect anchor;
    const auto& anchors = barModel_->barMenuAnchors();
    if (const auto found = anchors.find(menu); found != anchors.end()) {
        anchor = found->second.translated(frame.topLeft());
    } else {
        const int margin = static_cast<int>(bar_->glassMargin());
        anchor = frame.adjusted(margin, margin, -margin, -margin);
    }
    const int left = menu == RecordingBarModel::BarMenu::options ? anchor.right() + 1 - menuSize.width()
                                                                 : anchor.left();
    return QPoint(left, anchor.top() - 6 - menuSize.height());
}

void RecordingCoordinator::showBarMenu(RecordingBarModel::BarMenu menu, const std::vector<MenuEntry>& entries) {
    std::unique_ptr<QMenu> built = PopupMenu::build(entries);
    built->exec(barMenuPoint(menu, built->sizeHint()));
}

void RecordingCoordinator::showCameraMenu() {
    if (access(PermissionKind::camera) == InputAccess::needsAccess) {
        requestAccess(PermissionKind::camera);
        return;
    }
    showBarMenu(RecordingBarModel::BarMenu::camera, cameraMenuEntries());
}

void RecordingCoordinator::showMicrophoneMenu() {
    if (access(PermissionKind::microphone) == InputAccess::needsAccess) {
        requestAccess(PermissionKind::microphone);
        return;
    }
    showBarMenu(RecordingBarModel::BarMenu::microphone, microphoneMenuEntries());
}

void RecordingCoordinator::showOptionsMenu() { showBarMenu(RecordingBarModel::BarMenu::options, optionsMenuEntries()); }

}  // namespace tavrin
