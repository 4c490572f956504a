#pragma once

#include <array>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <string_view>

#include "TavrinCore/Media/MediaAsset.h"

namespace tavrin {

enum class PermissionKind { screen, accessibility, microphone, camera };

enum class PermissionStatus { authorized, denied, restricted, notDetermined };

struct PermissionKinds {
    static constexpr std::array<PermissionKind, 4> all{PermissionKind::screen, PermissionKind::accessibility,
                                                       PermissionKind::microphone, PermissionKind::camera};

    // "screen", "accessibility", "microphone", "camera".
    static std::string_view rawValue(PermissionKind kind);
    static std::optional<PermissionKind> fromRawValue(std::string_view text);
    // The anchor of the kind's privacy pane, such as "Privacy_ScreenCapture".
    static std::string_view settingsAnchor(PermissionKind kind);
    // The settings address of the kind's privacy pane, ending in its anchor.
    static std::string settingsURL(PermissionKind kind);
};

struct PermissionStatuses {
    // "authorized", "denied", "restricted", "not determined".
    static std::string_view rawValue(PermissionStatus status);
    static std::optional<PermissionStatus> fromRawValue(std::string_view text);
    static bool isBlocked(PermissionStatus status) {
        return status == PermissionStatus::denied || status == PermissionStatus::restricted;
    }
};

// What the platform says of access to a media type. Values outside the named ones may come from a back end and
// count as not determined.
enum class MediaAuthorization : int { notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };

// The operations behind permissions, replaceable as a whole: `live()` asks the desktop, and tests and simulated
// permissions build their own table. Every operation may be called from any thread.
struct PermissionSystem {
    std::function<bool()> screenPreflight;
    std::function<bool()> screenRequest;
    std::function<bool()> accessibilityTrusted;
    std::function<MediaAuthorization(MediaType)> mediaStatus;
    // Asks for access and waits for the answer.
    std::function<bool(MediaType)> mediaRequest;
    // Whether a permission prompt of the system is on screen, bringing it to the front when it is.
    std::function<bool()> systemDialogShowing;
    std::function<void(const std::string& url)> open;

    // The desktop's answers, made once on first use (PermissionProbes).
    static const PermissionSystem& live();
};

// The four privacy permissions in one vocabulary.
class Permissions {
public:
    explicit Permissions(PermissionSystem system) : system_(std::move(system)) {}

    // The status now, without asking.
    PermissionStatus status(PermissionKind kind) const;
    // Asks for the permission when asking is possible, otherwise opens its settings; runs on a thread of its own
    // and gives the resulting status.
    std::future<PermissionStatus> request(PermissionKind kind) const;
    // The same, on the caller's thread.
    PermissionStatus requestNow(PermissionKind kind) const;

    static PermissionStatus fromMedia(MediaAuthorization authorization);

private:
    PermissionSystem system_;
};

}  // namespace tavrin
