#include "TavrinCore/Capture/Permissions.h"

namespace tavrin {

std::string_view PermissionKinds::rawValue(PermissionKind kind) {
    switch (kind) {
        case PermissionKind::screen:
            return "screen";
        case PermissionKind::accessibility:
            return "accessibility";
        case PermissionKind::microphone:
            return "microphone";
        case PermissionKind::camera:
            return "camera";
    }
    return {};
}

std::optional<PermissionKind> PermissionKinds::fromRawValue(std::string_view text) {
    for (PermissionKind kind : all) {
        if (rawValue(kind) == text) {
            return kind;
        }
    }
    return std::nullopt;
}

std::string_view PermissionKinds::settingsAnchor(PermissionKind kind) {
    switch (kind) {
        case PermissionKind::screen:
            return "Privacy_ScreenCapture";
        case PermissionKind::accessibility:
            return "Privacy_Accessibility";
        case PermissionKind::microphone:
            return "Privacy_Microphone";
        case PermissionKind::camera:
            return "Privacy_Camera";
    }
    return {};
}

std::string PermissionKinds::settingsURL(PermissionKind kind) {
    return "x-apple.systempreferences:com.apple.preference.security?" + std::string(settingsAnchor(kind));
}

std::string_view PermissionStatuses::rawValue(PermissionStatus status) {
    switch (status) {
        case PermissionStatus::authorized:
            return "authorized";
        case PermissionStatus::denied:
            return "denied";
        case PermissionStatus::restricted:
            return "restricted";
        case PermissionStatus::notDetermined:
            return "not determined";
    }
    return {};
}

std::optional<PermissionStatus> PermissionStatuses::fromRawValue(std::string_view text) {
    for (PermissionStatus status : {PermissionStatus::authorized, PermissionStatus::denied,
                                    PermissionStatus::restricted, PermissionStatus::notDetermined}) {
        if (rawValue(status) == text) {
            return status;
        }
    }
    return std::nullopt;
}

PermissionStatus Permissions::fromMedia(MediaAuthorization authorization) {
    switch (authorization) {
        case MediaAuthorization::authorized:
            return PermissionStatus::authorized;
        case MediaAuthorization::denied:
            return PermissionStatus::denied;
        case MediaAuthorization::restricted:
            return PermissionStatus::restricted;
        case MediaAuthorization::notDetermined:
            break;
    }
    return PermissionStatus::notDetermined;
}

namespace {

MediaType mediaOf(PermissionKind kind) {
    return kind == PermissionKind::camera ? MediaType::video : MediaType::audio;
}

PermissionStatus answer(bool allowed) {
    return allowed ? PermissionStatus::authorized : PermissionStatus::denied;
}

}  // namespace

PermissionStatus Permissions::status(PermissionKind kind) const {
    switch (kind) {
        case PermissionKind::screen:
            return answer(system_.screenPreflight());
        case PermissionKind::accessibility:
            return answer(system_.accessibilityTrusted());
        case PermissionKind::microphone:
        case PermissionKind::camera:
            return fromMedia(system_.mediaStatus(mediaOf(kind)));
    }
    return PermissionStatus::notDetermined;
}

PermissionStatus Permissions::requestNow(PermissionKind kind) const {
    const std::string url = PermissionKinds::settingsURL(kind);
    switch (kind) {
        case PermissionKind::screen:
            if (system_.screenPreflight() || system_.screenRequest()) {
                return PermissionStatus::authorized;
            }
            if (!system_.systemDialogShowing()) {
                system_.open(url);
            }
            return PermissionStatus::denied;
        case PermissionKind::accessibility:
            if (system_.accessibilityTrusted()) {
                return PermissionStatus::authorized;
            }
            system_.open(url);
            return PermissionStatus::denied;
        case PermissionKind::microphone:
        case PermissionKind::camera:
            switch (fromMedia(system_.mediaStatus(mediaOf(kind)))) {
                case PermissionStatus::authorized:
                    return PermissionStatus::authorized;
                case PermissionStatus::restricted:
                    return PermissionStatus::restricted;
                case PermissionStatus::denied:
                    system_.open(url);
                    return PermissionStatus::denied;
                case PermissionStatus::notDetermined:
                    return answer(system_.mediaRequest(mediaOf(kind)));
            }
    }
    return PermissionStatus::notDetermined;
}

std::future<PermissionStatus> Permissions::request(PermissionKind kind) const {
    return std::async(std::launch::async, [system = system_, kind] { return Permissions(system).requestNow(kind); });
}

}  // namespace tavrin
