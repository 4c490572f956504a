#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "TavrinCore/Capture/CaptureLog.h"
#include "TavrinCore/Capture/Permissions.h"
#include "TavrinCore/Platform/PulseServer.h"
#include "TavrinCore/Platform/X11Connection.h"

namespace tavrin {

namespace {

// Screen capture needs an X display that takes this client.
bool screenAllowed() {
    try {
        return !X11Connection::open()->hasFailed();
    } catch (const X11Error&) {
        return false;
    }
}

// Logging and performing input needs the input and test extensions of the display.
bool inputAllowed() {
    try {
        const auto display = X11Connection::open();
        return display->hasExtension("XInputExtension") && display->hasExtension("XTEST");
    } catch (const X11Error&) {
        return false;
    }
}

MediaAuthorization audioAuthorization() {
    switch (PulseServer::probe()) {
        case PulseReach::reachable:
            return MediaAuthorization::authorized;
        case PulseReach::refused:
            return MediaAuthorization::denied;
        case PulseReach::absent:
            break;
    }
    return MediaAuthorization::notDetermined;
}

// Allowed when a video device opens; denied when every one there refuses this user; not determined when there
// is none to ask.
MediaAuthorization videoAuthorization() {
    bool refused = false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
        if (entry.path().filename().string().rfind("video", 0) != 0) {
            continue;
        }
        const int descriptor = ::open(entry.path().c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (descriptor >= 0) {
            ::close(descriptor);
            return MediaAuthorization::authorized;
        }
        refused = refused || errno == EACCES || errno == EPERM;
    }
    return refused ? MediaAuthorization::denied : MediaAuthorization::notDetermined;
}

MediaAuthorization mediaAuthorization(MediaType type) {
    return type == MediaType::audio ? audioAuthorization() : videoAuthorization();
}

}  // namespace

const PermissionSystem& PermissionSystem::live() {
    static const PermissionSystem system{
        screenAllowed,
        screenAllowed,
        inputAllowed,
        mediaAuthorization,
        // Nothing on this desktop asks the user: access is what the servers and devices grant.
        [](MediaType type) { return mediaAuthorization(type) == MediaAuthorization::authorized; },
        [] { return false; },
        [](const std::string& url) {
            qCInfo(captureLog, "Permissions: this desktop has no privacy settings for %s", url.c_str());
        },
    };
    return system;
}

}  // namespace tavrin
