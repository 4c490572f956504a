#include "Tavrin/Capture/CaptureSources.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>

#include "TavrinCore/Platform/FileDescriptor.h"
#include "TavrinCore/Platform/PulseRecordStream.h"
#include "TavrinCore/Platform/X11Connection.h"

namespace tavrin {

X11Connection* applicationDisplay() {
    static std::unique_ptr<X11Connection> display;
    if (!display || display->hasFailed()) {
        try {
            display = X11Connection::open();
        } catch (const X11Error&) {
            display.reset();
        }
    }
    return display.get();
}

namespace {

std::vector<std::uint32_t> propertyCardinals(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                             xcb_atom_t type, std::uint32_t maxLength = 64) {
    auto reply =
        x11Reply(xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, maxLength), nullptr));
    if (!reply || reply->format != 32) {
        return {};
    }
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

std::string propertyText(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    auto reply = x11Reply(xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1024), nullptr));
    if (!reply || reply->format != 8) {
        return {};
    }
    const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string(text, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

std::string windowTitle(const X11Connection& x, xcb_window_t window) {
    std::string title = propertyText(x.get(), window, x.atom("_NET_WM_NAME"), x.atom("UTF8_STRING"));
    if (title.empty()) {
        title = propertyText(x.get(), window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
    }
    return title;
}

// Window types of the normal window layer; a window without a type is a normal one.
bool onNormalLayer(const X11Connection& x, xcb_window_t window) {
    const std::vector<std::uint32_t> types =
        propertyCardinals(x.get(), window, x.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM);
    const xcb_atom_t normal = x.atom("_NET_WM_WINDOW_TYPE_NORMAL");
    const xcb_atom_t dialog = x.atom("_NET_WM_WINDOW_TYPE_DIALOG");
    if (!types.empty() &&
        std::none_of(types.begin(), types.end(), [&](std::uint32_t t) { return t == normal || t == dialog; })) {
        return false;
    }
    const std::vector<std::uint32_t> states =
        propertyCardinals(x.get(), window, x.atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
    const xcb_atom_t above = x.atom("_NET_WM_STATE_ABOVE");
    return std::find(states.begin(), states.end(), above) == states.end();
}

bool isHidden(const X11Connection& x, xcb_window_t window) {
    const std::vector<std::uint32_t> states =
        propertyCardinals(x.get(), window, x.atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
    const xcb_atom_t hidden = x.atom("_NET_WM_STATE_HIDDEN");
    return std::find(states.begin(), states.end(), hidden) != states.end();
}

std::optional<double> windowOpacity(const X11Connection& x, xcb_window_t window) {
    const std::vector<std::uint32_t> values =
        propertyCardinals(x.get(), window, x.atom("_NET_WM_WINDOW_OPACITY"), XCB_ATOM_CARDINAL, 1);
    if (values.empty()) {
        return std::nullopt;
    }
    return values.front() / 4294967295.0;
}

std::string processName(std::int32_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// The Name of the desktop entry whose StartupWMClass or file name is the application's class (or its process
// name); the class itself when no entry says.
std::string applicationName(const std::string& appClass, std::int32_t pid) {
    static std::mutex mutex;
    static std::map<std::string, std::string> names;
    const std::string process = processName(pid);
    const std::string key = appClass + '\n' + process;
    std::lock_guard guard(mutex);
    if (const auto found = names.find(key); found != names.end()) {
        return found->second;
    }
    std::vector<std::filesystem::path> folders;
    if (const char* home = std::getenv("XDG_DATA_HOME"); home != nullptr && *home != '\0') {
        folders.emplace_back(std::filesystem::path(home) / "applications");
    } else if (const char* user = std::getenv("HOME"); user != nullptr) {
        folders.emplace_back(std::filesystem::path(user) / ".local/share/applications");
    }
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string list = dirs != nullptr && *dirs != '\0' ? dirs : "/usr/local/share:/usr/share";
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        if (end > start) {
            folders.emplace_back(std::filesystem::path(list.substr(start, end - start)) / "applications");
        }
        start = end + 1;
    }
    auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
        return text;
    };
    const std::string wanted = lower(appClass);
    std::string result = appClass.empty() ? process : appClass;
    bool found = false;
    for (const auto& folder : folders) {
        std::error_code error;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end && !found;
             it.increment(error)) {
            if (it->path().extension() != ".desktop") {
                continue;
            }
            QSettings entry(QString::fromStdString(it->path().string()), QSettings::IniFormat);
            entry.beginGroup(QStringLiteral("Desktop Entry"));
            const std::string wmClass = lower(entry.value(QStringLiteral("StartupWMClass")).toString().toStdString());
            const std::string stem = lower(it->path().stem().string());
            // The window's class names its application; the process only when the window gives no class.
            const bool matches =
                wanted.empty() ? (!process.empty() && stem == lower(process)) : (wmClass == wanted || stem == wanted);
            if (matches) {
                const QString name = entry.value(QStringLiteral("Name")).toString();
                if (!name.isEmpty()) {
                    result = name.toStdString();
                    found = true;
                }
            }
        }
        if (found) {
            break;
        }
    }
    names[key] = result;
    return result;
}

}  // namespace

namespace CapturableWindows {

std::vector<CapturableWindow> onScreen(bool includingOwn) {
    X11Connection* x = applicationDisplay();
    if (x == nullptr) {
        return {};
    }
    const std::vector<X11TopLevel> stacking = x->topLevels();
    std::vector<CapturableWindow::Listing> listing;
    listing.reserve(stacking.size());
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        const X11TopLevel& top = *it;
        CapturableWindow::Listing entry;
        entry.id = top.id;
        entry.pid = top.pid;
        entry.frame = Rect(top.frameX, top.frameY, top.frameWidth, top.frameHeight);
        entry.onScreen = top.viewable && !isHidden(*x, top.id);
        entry.normalLayer = !top.isDesktop && onNormalLayer(*x, top.id);
        if (!entry.onScreen || !entry.normalLayer || !top.pid) {
            listing.push_back(std::move(entry));
            continue;
        }
        entry.alpha = windowOpacity(*x, top.id);
        entry.title = windowTitle(*x, top.id);
        entry.appName = applicationName(top.appClass, *top.pid);
        listing.push_back(std::move(entry));
    }
    return CapturableWindow::filter(listing, includingOwn ? -1 : static_cast<std::int32_t>(::getpid()));
}

QImage icon(std::uint32_t windowID) {
    X11Connection* x = applicationDisplay();
    if (x == nullptr) {
        return {};
    }
    const std::vector<std::uint32_t> data =
        propertyCardinals(x->get(), windowID, x->atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, 1 << 20);
    // Pictures of width, height and ARGB pixels, one after another; the largest wins.
    QImage best;
    for (std::size_t at = 0; at + 2 <= data.size();) {
        const std::uint32_t w = data[at];
        const std::uint32_t h = data[at + 1];
        const std::size_t count = std::size_t(w) * h;
        if (w == 0 || h == 0 || w > 1024 || h > 1024 || at + 2 + count > data.size()) {
            break;
        }
        if (best.isNull() || int(w) * int(h) > best.width() * best.height()) {
            QImage image(int(w), int(h), QImage::Format_ARGB32);
            for (std::uint32_t row = 0; row < h; ++row) {
                std::copy_n(data.data() + at + 2 + std::size_t(row) * w, w,
                            reinterpret_cast<std::uint32_t*>(image.scanLine(int(row))));
            }
            best = image;
        }
        at += 2 + count;
    }
    return best;
}

}  // namespace CapturableWindows

namespace ScreenSpace {

std::vector<QScreen*> screens() {
    std::vector<QScreen*> list;
    const auto all = QGuiApplication::screens();
    list.assign(all.begin(), all.end());
    return list;
}

std::uint32_t displayID(const QScreen* screen) {
    if (screen == nullptr) {
        return 1;
    }
    const QRect geometry = screen->geometry();
    if (X11Connection* x = QGuiApplication::platformName() == QLatin1String("xcb") ? applicationDisplay() : nullptr) {
        const std::vector<X11Monitor> monitors = x->monitors();
        for (std::size_t i = 0; i < monitors.size(); ++i) {
            const X11Monitor& m = monitors[i];
            if (QRect(m.x, m.y, m.width, m.height) == geometry) {
                return static_cast<std::uint32_t>(i + 1);
            }
        }
    }
    const auto all = QGuiApplication::screens();
    const auto index = all.indexOf(const_cast<QScreen*>(screen));
    return index < 0 ? 1 : static_cast<std::uint32_t>(index + 1);
}

QScreen* screen(std::uint32_t id) {
    for (QScreen* candidate : QGuiApplication::screens()) {
        if (displayID(candidate) == id) {
            return candidate;
        }
    }
    return nullptr;
}

Rect globalFrame(const QScreen* screen) {
    const QRect g = screen->geometry();
    return Rect(g.x(), g.y(), g.width(), g.height());
}

}  // namespace ScreenSpace

namespace CaptureDevices {

namespace {

std::vector<CaptureDeviceInfo> v4l2Devices() {
    std::vector<std::pair<int, CaptureDeviceInfo>> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it("/dev", error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("video", 0) != 0 || name.size() == 5) {
            continue;
        }
        const std::string digits = name.substr(5);
        if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); })) {
            continue;
        }
        FileDescriptor device(::open(it->path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (!device) {
            continue;
        }
        v4l2_capability capability{};
        if (::ioctl(device.get(), VIDIOC_QUERYCAP, &capability) != 0) {
            continue;
        }
        const std::uint32_t caps =
            (capability.capabilities & V4L2_CAP_DEVICE_CAPS) != 0 ? capability.device_caps : capability.capabilities;
        if ((caps & V4L2_CAP_VIDEO_CAPTURE) == 0) {
            continue;
        }
        found.push_back(
            {std::stoi(digits), {it->path().string(), std::string(reinterpret_cast<const char*>(capability.card))}});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CaptureDeviceInfo> devices;
    for (auto& [number, info] : found) {
        devices.push_back(std::move(info));
    }
    return devices;
}

bool namesPhoneOrTablet(const CaptureDeviceInfo& device) {
    return device.localizedName.find("iPhone") != std::string::npos ||
           device.localizedName.find("iPad") != std::string::npos;
}

}  // namespace

std::vector<CaptureDeviceInfo> cameras() {
    std::vector<CaptureDeviceInfo> devices = v4l2Devices();
    devices.erase(std::remove_if(devices.begin(), devices.end(), namesPhoneOrTablet), devices.end());
    return devices;
}

std::vector<CaptureDeviceInfo> iOSDevices() {
    std::vector<CaptureDeviceInfo> devices = v4l2Devices();
    devices.erase(std::remove_if(devices.begin(), devices.end(),
                                 [](const CaptureDeviceInfo& d) { return !namesPhoneOrTablet(d); }),
                  devices.end());
    return devices;
}

std::vector<CaptureDeviceInfo> microphones() {
    std::vector<CaptureDeviceInfo> devices;
    try {
        for (const auto& source : PulseRecordStream::sources()) {
            if (!source.isMonitor) {
                devices.push_back({source.name, source.description});
            }
        }
    } catch (const PulseError&) {
        return {};
    }
    return devices;
}

}  // namespace CaptureDevices

std::vector<std::uint32_t> DesktopPickerEnvironment::displayIDs() const {
    std::vector<std::uint32_t> ids;
    for (QScreen* screen : ScreenSpace::screens()) {
        ids.push_back(ScreenSpace::displayID(screen));
    }
    return ids;
}

std::optional<Rect> DesktopPickerEnvironment::displayBounds(std::uint32_t displayID) const {
    QScreen* screen = ScreenSpace::screen(displayID);
    if (screen == nullptr) {
        return std::nullopt;
    }
    return ScreenSpace::globalFrame(screen);
}

std::vector<CapturableWindow> DesktopPickerEnvironment::windows(bool includingOwn) const {
    return CapturableWindows::onScreen(includingOwn);
}

}  // namespace tavrin
