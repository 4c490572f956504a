#include "TavrinCore/Capture/X11ScreenSource.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cstring>

#include "TavrinCore/Capture/CaptureLog.h"
#include "TavrinCore/Capture/HostClock.h"
#include "TavrinCore/Capture/ResolvedCapture.h"

namespace tavrin {

// A System V shared-memory segment attached to both this process and the X server.
struct X11ScreenSource::SharedImage {
    SharedImage(xcb_connection_t* connection, std::size_t bytes) : connection(connection), size(bytes) {
        const int id = ::shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id < 0) {
            throw X11Error("no shared memory for the screen");
        }
        void* address = ::shmat(id, nullptr, 0);
        if (address == reinterpret_cast<void*>(-1)) {
            ::shmctl(id, IPC_RMID, nullptr);
            throw X11Error("shared memory can't be attached");
        }
        data = static_cast<std::uint8_t*>(address);
        segment = xcb_generate_id(connection);
        xcb_generic_error_t* error = xcb_request_check(
            connection, xcb_shm_attach_checked(connection, segment, static_cast<std::uint32_t>(id), 0));
        // Removed now: the segment lives on until both sides detach.
        ::shmctl(id, IPC_RMID, nullptr);
        if (error != nullptr) {
            std::free(error);
            ::shmdt(data);
            throw X11Error("the X server can't attach shared memory");
        }
    }
    ~SharedImage() {
        xcb_shm_detach(connection, segment);
        xcb_flush(connection);
        ::shmdt(data);
    }
    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;

    // Reads a rectangle of a drawable into the segment, rows of width × 4 bytes.
    bool get(xcb_drawable_t drawable, int x, int y, int width, int height) const {
        if (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 > size) {
            return false;
        }
        auto reply = x11Reply(xcb_shm_get_image_reply(
            connection,
            xcb_shm_get_image(connection, drawable, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                              static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), ~0u,
                              XCB_IMAGE_FORMAT_Z_PIXMAP, segment, 0),
            nullptr));
        return reply != nullptr;
    }

    xcb_connection_t* connection;
    std::size_t size;
    std::uint8_t* data = nullptr;
    xcb_shm_seg_t segment = 0;
};

namespace {

struct Clip {
    int x0;
    int y0;
    int x1;
    int y1;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

Clip intersect(int ax, int ay, int aw, int ah, int bx, int by, int bw, int bh) {
    return {std::max(ax, bx), std::max(ay, by), std::min(ax + aw, bx + bw), std::min(ay + ah, by + bh)};
}

}  // namespace

X11ScreenSource::X11ScreenSource(X11CapturePlan plan, std::string displayName)
    : plan_(std::move(plan)), displayName_(std::move(displayName)) {
    if (plan_.width <= 0 || plan_.height <= 0 || plan_.framesPerSecond <= 0) {
        throw X11Error("an empty screen capture");
    }
}

X11ScreenSource::~X11ScreenSource() {
    stop();
}

void X11ScreenSource::start(CaptureOutput& output) {
    if (thread_.joinable()) {
        throw X11Error("the screen source runs already");
    }
    connection_ = X11Connection::open(displayName_.empty() ? nullptr : displayName_.c_str());
    xcb_connection_t* c = connection_->get();
    if (!connection_->hasExtension("MIT-SHM")) {
        throw X11Error("the X display has no shared-memory pictures (MIT-SHM)");
    }
    const bool composes = plan_.mode != X11CapturePlan::Mode::screen || !plan_.hiddenWindows.empty();
    if (composes) {
        if (!connection_->hasExtension("Composite")) {
            throw X11Error("the X display has no Composite extension");
        }
        auto version = x11Reply(xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr));
        // Windows keep their own pictures while the server still draws the screen.
        xcb_composite_redirect_subwindows(c, connection_->root(), XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        redirected_ = true;
        const auto screenBytes = static_cast<std::size_t>(connection_->rootWidth()) *
                                 static_cast<std::size_t>(connection_->rootHeight()) * 4;
        scratch_ = std::make_unique<SharedImage>(c, screenBytes);
        composed_.assign(static_cast<std::size_t>(plan_.width) * static_cast<std::size_t>(plan_.height) * 4, 0);
    }
    if (plan_.mode != X11CapturePlan::Mode::window) {
        screen_ = std::make_unique<SharedImage>(
            c, static_cast<std::size_t>(plan_.width) * static_cast<std::size_t>(plan_.height) * 4);
    }
    if (connection_->hasExtension("DAMAGE")) {
        auto version = x11Reply(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_damage_id);
        if (version && extension != nullptr && extension->present != 0) {
            damage_ = xcb_generate_id(c);
            damageEvent_ = extension->first_event;
            // A window is watched itself, so that its changes count where others cover it.
            const xcb_drawable_t watched =
                plan_.mode == X11CapturePlan::Mode::window ? plan_.window : connection_->root();
            xcb_damage_create(c, damage_, watched, XCB_DAMAGE_REPORT_LEVEL_BOUNDING_BOX);
        }
    }
    xcb_flush(c);
    stopping_ = false;
    thread_ = std::thread([this, &output] { run(output); });
}

void X11ScreenSource::stop() {
    stopping_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    if (connection_) {
        xcb_connection_t* c = connection_->get();
        if (damage_ != 0) {
            xcb_damage_destroy(c, damage_);
            damage_ = 0;
        }
        if (redirected_) {
            xcb_composite_unredirect_subwindows(c, connection_->root(), XCB_COMPOSITE_REDIRECT_AUTOMATIC);
            redirected_ = false;
        }
        screen_.reset();
        scratch_.reset();
        xcb_flush(c);
        connection_.reset();
    }
}

X11ScreenSource::Statistics X11ScreenSource::statistics() const {
    return {frames_.load(), unchanged_.load(), late_.load()};
}

bool X11ScreenSource::damaged() {
    bool changed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_->get())) {
        if ((event->response_type & 0x7f) == damageEvent_ + XCB_DAMAGE_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
            // The bounding box of what changed on the root; anything that changed in a window recorded alone.
            const Clip clip = intersect(notify->area.x, notify->area.y, notify->area.width, notify->area.height,
                                        plan_.x, plan_.y, plan_.width, plan_.height);
            changed = changed || !clip.empty() || plan_.mode == X11CapturePlan::Mode::window;
        }
        std::free(event);
    }
    return changed;
}

void X11ScreenSource::run(CaptureOutput& output) {
    const std::int64_t interval = 1'000'000'000 / plan_.framesPerSecond;
    std::int64_t next = HostClock::monotonicNowNs();
    std::int64_t lastFrame = 0;
    bool first = true;
    while (!stopping_.load()) {
        HostClock::sleepUntilMonotonicNs(next);
        if (stopping_.load()) {
            break;
        }
        const std::int64_t now = HostClock::monotonicNowNs();
        if (connection_->hasFailed()) {
            output.captureDidStop("the X display went away");
            return;
        }
        bool changed = damage_ == 0 || damaged();
        if (plan_.mode == X11CapturePlan::Mode::apps && !plan_.appIDs.empty() &&
            now - appsRefreshedNs_ >= 1'000'000'000) {
            changed = refreshApps(connection_->topLevels()) || changed;
            appsRefreshedNs_ = now;
        }
        if (first || changed || now - lastFrame >= plan_.keepAliveNs) {
            if (damage_ != 0) {
                // Everything until now is in the picture about to be taken.
                xcb_damage_subtract(connection_->get(), damage_, XCB_NONE, XCB_NONE);
            }
            if (grab()) {
                CaptureVideoFrame frame;
                frame.hostTimeNs = now;
                frame.status = CaptureFrameStatus::complete;
                frame.width = plan_.width;
                frame.height = plan_.height;
                frame.format = CapturePixelFormat::bgra;
                frame.planes[0] = picture_;
                frame.strides[0] = plan_.width * 4;
                output.captureDidOutputVideo(frame);
                frames_.fetch_add(1, std::memory_order_relaxed);
                lastFrame = now;
                first = false;
            }
        } else {
            unchanged_.fetch_add(1, std::memory_order_relaxed);
        }
        next += interval;
        const std::int64_t after = HostClock::monotonicNowNs();
        if (after > next) {
            const std::int64_t missed = (after - next) / interval + 1;
            late_.fetch_add(missed, std::memory_order_relaxed);
            next += missed * interval;
        }
    }
}

bool X11ScreenSource::grab() {
    switch (plan_.mode) {
        case X11CapturePlan::Mode::screen:
            return grabScreen();
        case X11CapturePlan::Mode::window:
            return grabWindow();
        case X11CapturePlan::Mode::apps:
            return grabApps();
    }
    return false;
}

bool X11ScreenSource::grabScreen() {
    if (!screen_->get(connection_->root(), plan_.x, plan_.y, plan_.width, plan_.height)) {
        return false;
    }
    picture_ = screen_->data;
    if (plan_.hiddenWindows.empty()) {
        return true;
    }
    // Where one of our windows covers the picture, draw again what lies under and over it.
    std::vector<Clip> covered;
    for (xcb_window_t hidden : plan_.hiddenWindows) {
        const auto top = connection_->place(hidden);
        if (!top || !top->viewable) {
            continue;
        }
        const Clip clip = intersect(top->frameX, top->frameY, top->frameWidth, top->frameHeight, plan_.x, plan_.y,
                                    plan_.width, plan_.height);
        if (!clip.empty()) {
            covered.push_back(clip);
        }
    }
    if (covered.empty()) {
        return true;
    }
    std::memcpy(composed_.data(), screen_->data, composed_.size());
    picture_ = composed_.data();
    const std::vector<X11TopLevel> tops = connection_->topLevels();
    for (const Clip& clip : covered) {
        fillBlack(clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0);
        for (const X11TopLevel& top : tops) {
            if (!top.viewable || std::find(plan_.hiddenWindows.begin(), plan_.hiddenWindows.end(), top.id) !=
                                     plan_.hiddenWindows.end()) {
                continue;
            }
            drawTopLevel(top, clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0);
        }
    }
    return true;
}

bool X11ScreenSource::grabWindow() {
    const auto top = connection_->place(plan_.window);
    if (!top) {
        return false;
    }
    std::fill(composed_.begin(), composed_.end(), 0);
    picture_ = composed_.data();
    if (top->viewable) {
        // The window's own picture, wherever it is: its top-left corner goes to the frame's.
        const int width = std::min(top->width, plan_.width);
        const int height = std::min(top->height, plan_.height);
        X11TopLevel placed = *top;
        placed.frameX = placed.frameX - top->x + plan_.x;
        placed.frameY = placed.frameY - top->y + plan_.y;
        drawTopLevel(placed, plan_.x, plan_.y, width, height);
    }
    return true;
}

bool refreshAppsSelection(AppsSelection& selection, const std::vector<X11TopLevel>& tops,
                          const std::vector<std::string>& appIDs, const std::vector<std::uint32_t>& hiddenWindows,
                          std::int32_t ownPID) {
    std::vector<CaptureWindow> windows;
    for (const X11TopLevel& top : tops) {
        if (top.viewable) {
            windows.push_back({top.id, top.pid, top.appClass, {}, top.isDesktop});
        }
    }
    AppsSelection latest = ResolvedCapture::appsSelectionOf(windows, appIDs, hiddenWindows, ownPID);
    if (ResolvedCapture::appsFilterNeedsUpdate(selection, latest)) {
        selection = std::move(latest);
        return true;
    }
    return false;
}

bool X11ScreenSource::refreshApps(const std::vector<X11TopLevel>& tops) {
    AppsSelection selection{plan_.pids, plan_.exceptedWindows};
    if (!refreshAppsSelection(selection, tops, plan_.appIDs, plan_.appsHiddenWindows, plan_.ownPID)) {
        return false;
    }
    plan_.pids = std::move(selection.pids);
    plan_.exceptedWindows = std::move(selection.exceptedWindowIDs);
    return true;
}

bool X11ScreenSource::grabApps() {
    std::fill(composed_.begin(), composed_.end(), 0);
    picture_ = composed_.data();
    for (const X11TopLevel& top : connection_->topLevels()) {
        if (top.viewable && top.pid && plan_.pids.contains(*top.pid) && !plan_.exceptedWindows.contains(top.id)) {
            drawTopLevel(top, plan_.x, plan_.y, plan_.width, plan_.height);
        }
    }
    return true;
}

void X11ScreenSource::fillBlack(int x, int y, int width, int height) {
    for (int row = 0; row < height; ++row) {
        std::uint8_t* line =
            composed_.data() + (static_cast<std::size_t>(y - plan_.y + row) * static_cast<std::size_t>(plan_.width) +
                                static_cast<std::size_t>(x - plan_.x)) *
                                   4;
        std::memset(line, 0, static_cast<std::size_t>(width) * 4);
    }
}

void X11ScreenSource::drawTopLevel(const X11TopLevel& top, int clipX, int clipY, int clipWidth, int clipHeight) {
    const Clip clip =
        intersect(top.frameX, top.frameY, top.frameWidth, top.frameHeight, clipX, clipY, clipWidth, clipHeight);
    if (clip.empty() || top.frame == 0) {
        return;
    }
    xcb_connection_t* c = connection_->get();
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_generic_error_t* error = xcb_request_check(c, xcb_composite_name_window_pixmap_checked(c, top.frame, pixmap));
    if (error != nullptr) {
        std::free(error);
        return;
    }
    const int width = clip.x1 - clip.x0;
    const int height = clip.y1 - clip.y0;
    if (scratch_->get(pixmap, clip.x0 - top.frameX, clip.y0 - top.frameY, width, height)) {
        for (int row = 0; row < height; ++row) {
            std::memcpy(composed_.data() +
                            (static_cast<std::size_t>(clip.y0 - plan_.y + row) * static_cast<std::size_t>(plan_.width) +
                             static_cast<std::size_t>(clip.x0 - plan_.x)) *
                                4,
                        scratch_->data + static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * 4,
                        static_cast<std::size_t>(width) * 4);
        }
    }
    xcb_free_pixmap(c, pixmap);
}

}  // namespace tavrin
