#include <QPointer>
#include <QSettings>

#include "Tavrin/Recording/RecordingCoordinator.h"
#include "Tavrin/Recording/TargetPicker.h"
#include "Tavrin/Recording/WindowResizer.h"
#include "Tavrin/DesignSystem/Toast.h"
#include "TavrinCore/Controls/SizePresets.h"

namespace tavrin {

namespace {

constexpr const char* savedSizesKey = "recordingWindowSizePresets";
constexpr const char* lastAreaKey = "recordingLastArea";
constexpr const char* lastAreaDisplayKey = "recordingLastAreaDisplay";

bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return true;
        default:
            return false;
    }
}

// An array of two-number arrays; anything else reads as no sizes, and inner arrays of another shape are skipped.
std::vector<Size> readSavedSizes(const QSettings& defaults) {
    std::vector<Size> sizes;
    const QVariant stored = defaults.value(savedSizesKey);
    if (stored.typeId() != QMetaType::QVariantList) {
        return sizes;
    }
    for (const QVariant& inner : stored.toList()) {
        const QVariantList pair = inner.toList();
        if (inner.typeId() != QMetaType::QVariantList || pair.size() != 2 || !isNumber(pair[0]) ||
            !isNumber(pair[1])) {
            continue;
        }
        const double width = pair[0].toDouble();
        const double height = pair[1].toDouble();
        // A size that can't be titled is left out.
        if (std::isfinite(width) && std::isfinite(height) && std::abs(width) < 9.2e18 && std::abs(height) < 9.2e18) {
            sizes.push_back(Size(width, height));
        }
    }
    return sizes;
}

}  // namespace

std::optional<Rect> RecordingCoordinator::displayBounds(std::uint32_t displayID) const {
    for (const AIStartRules::Screen& screen : services_.screens()) {
        if (screen.displayID == displayID) {
            return screen.frame;
        }
    }
    return std::nullopt;
}

void RecordingCoordinator::loadSavedAreaSizes() { savedAreaSizes_ = readSavedSizes(defaults_); }

void RecordingCoordinator::setSavedAreaSizes(std::vector<Size> sizes) {
    QVariantList stored;
    for (const Size& size : sizes) {
        stored.push_back(QVariantList{size.width, size.height});
    }
    defaults_.setValue(savedSizesKey, stored);
    assign(savedAreaSizes_, std::move(sizes));
}

void RecordingCoordinator::applyAreaSize(Size size) {
    if (!pickedArea() || !pickedAreaDisplayID()) {
        return;
    }
    const std::optional<Rect> bounds = displayBounds(*pickedAreaDisplayID());
    if (!bounds) {
        return;
    }
    const Rect placed = SizePresets::place(size, pickedArea()->center(), *bounds);
    picker().model().setArea(placed);
}

std::vector<MenuEntry> RecordingCoordinator::menuEntries(const std::vector<SizeMenuEntry>& entries,
                                                         std::function<void(RecordingCoordinator&, Size)> apply) {
    if (!apply) {
        apply = [](RecordingCoordinator& self, Size size) { self.applyAreaSize(size); };
    }
    std::vector<MenuEntry> menu;
    QPointer<RecordingCoordinator> self(this);
    for (const SizeMenuEntry& entry : entries) {
        const QString title = QString::fromStdString(entry.title);
        switch (entry.kind) {
            case SizeMenuEntry::Kind::separator:
                menu.push_back(MenuEntry::separator());
                break;
            case SizeMenuEntry::Kind::header:
                menu.push_back(MenuEntry::header(title));
                break;
            case SizeMenuEntry::Kind::submenu:
                menu.push_back(
                    MenuEntry::submenu(title, menuEntries(entry.entries, apply), entry.enabled, entry.checked));
                break;
            case SizeMenuEntry::Kind::item: {
                std::function<void()> action;
                const Size size = entry.size;
                switch (entry.action) {
                    case SizeMenuEntry::Action::none:
                        break;
                    case SizeMenuEntry::Action::apply:
                        action = [self, size, apply] {
                            if (self) {
                                apply(*self, size);
                            }
                        };
                        break;
                    case SizeMenuEntry::Action::save:
                        action = [self, size] {
                            if (self) {
                                std::vector<Size> sizes = self->savedAreaSizes_;
                                sizes.push_back(size);
                                self->setSavedAreaSizes(std::move(sizes));
                            }
                        };
                        break;
                    case SizeMenuEntry::Action::remove:
                        action = [self, size] {
                            if (self) {
                                self->setSavedAreaSizes(SizeMenus::removing(self->savedAreaSizes_, size));
                            }
                        };
                        break;
                }
                menu.push_back(MenuEntry::item(title, std::move(action), entry.checked, entry.enabled));
                break;
            }
        }
    }
    return menu;
}

std::vector<MenuEntry> RecordingCoordinator::areaPresetEntries() {
    const std::optional<Rect> bounds = pickedAreaDisplayID() ? displayBounds(*pickedAreaDisplayID()) : std::nullopt;
    const std::optional<Size> current = pickedArea() ? std::optional<Size>(pickedArea()->size) : std::nullopt;
    return menuEntries(SizeMenus::presets(current, bounds ? bounds->size : Size(0, 0)));
}

std::vector<MenuEntry> RecordingCoordinator::savedSizeEntries() {
    const std::optional<Size> current = pickedArea() ? std::optional<Size>(pickedArea()->size) : std::nullopt;
    return menuEntries(SizeMenus::saved(savedAreaSizes_, current));
}

std::vector<MenuEntry> RecordingCoordinator::windowPresetEntries(const CapturableWindow& window) {
    const Rect bounds = WindowResizer::visibleBounds(window.frame);
    return menuEntries(SizeMenus::windowPresets(window.frame.size, bounds.size),
                       [window, bounds](RecordingCoordinator& self, Size size) {
                           self.resizeWindow(window, size, bounds);
                       });
}

void RecordingCoordinator::resizeWindow(const CapturableWindow& window, Size size, const Rect& bounds) {
    if (size == window.frame.size) {
        return;
    }
    const std::optional<Rect> result = WindowResizer::resize(window, size, bounds);
    picker().model().setWindows(services_.windows(picker().model().options().includesOwnWindows));
    if (!result || result->size == window.frame.size) {
        Toast::shared().show({QStringLiteral("exclamationmark.triangle"),
                              QStringLiteral("Couldn’t resize ") + QString::fromStdString(window.appName) +
                                  QStringLiteral("’s window"),
                              QStringLiteral("Try a smaller size."), false});
    }
}

void RecordingCoordinator::rememberArea() {
    if (!pickedArea() || !pickedAreaDisplayID() || !SizeMenus::isRemembered(*pickedArea())) {
        return;
    }
    defaults_.setValue(lastAreaKey, QString::fromStdString(SizeMenus::rectText(*pickedArea())));
    defaults_.setValue(lastAreaDisplayKey, static_cast<qulonglong>(*pickedAreaDisplayID()));
}

void RecordingCoordinator::restoreArea() {
    const QVariant text = defaults_.value(lastAreaKey);
    if (!text.isValid()) {
        return;
    }
    bool ok = false;
    const qulonglong stored = defaults_.value(lastAreaDisplayKey, 0).toULongLong(&ok);
    // Values outside the range of display ids name no display.
    if (!ok || stored > 0xFFFF'FFFFull) {
        return;
    }
    const auto display = static_cast<std::uint32_t>(stored);
    const std::optional<Rect> area = SizeMenus::restoredArea(text.toString().toStdString(), displayBounds(display));
    if (!area) {
        return;
    }
    picker().model().setAreaDisplayID(display);
    picker().model().setArea(area);
}

}  // namespace tavrin
