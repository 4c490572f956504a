#include "Support/X11Desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "Support/ProgramRun.h"

namespace tavrin::testing {

namespace {

// Reads the display number Xvfb writes on its -displayfd pipe, within the deadline.
std::string readDisplayNumber(int descriptor, std::chrono::milliseconds deadline) {
    std::string text;
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (text.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd ready{descriptor, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            return {};
        }
        char buffer[32];
        const ssize_t read = ::read(descriptor, buffer, sizeof buffer);
        if (read <= 0) {
            return {};
        }
        text.append(buffer, static_cast<std::size_t>(read));
    }
    return text.substr(0, text.find('\n'));
}

}  // namespace

X11Desktop* X11Desktop::shared() {
    return sharedFixture<X11Desktop>("the test desktop", [] {
        auto desktop = std::unique_ptr<X11Desktop>(new X11Desktop());
        desktop->start();
        return desktop;
    });
}

void X11Desktop::start() {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("no pipe");
    }
    try {
        server_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(pipe[1]), "-screen", "0",
                                     std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + "x24",
                                     "-nolisten", "tcp", "-noreset", "-br"},
            (logs_ / "xvfb.log").string(), std::map<std::string, std::string>{}, pipe[1]);
    } catch (...) {
        ::close(pipe[0]);
        ::close(pipe[1]);
        throw;
    }
    ::close(pipe[1]);
    const std::string number = readDisplayNumber(pipe[0], std::chrono::seconds(15));
    ::close(pipe[0]);
    if (number.empty()) {
        throw std::runtime_error("Xvfb gave no display number: " + readFile(logs_ / "xvfb.log"));
    }
    display_ = ":" + number;
    ::setenv("DISPLAY", display_.c_str(), 1);
    connection_ = X11Connection::open(display_.c_str());

    const std::map<std::string, std::string> variables{{"DISPLAY", display_}};
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{programPath("xrandr"), "--setmonitor", "Main", "1920/508x1080/286+0+0", "screen"},
          std::vector<std::string>{programPath("xrandr"), "--setmonitor", "Side", "1280/338x1080/286+1920+0",
                                   "none"}}) {
        const ProgramRun run = ProgramRun::run(command, logs_.path(), variables, std::chrono::seconds(10));
        if (run.exitCode != 0) {
            throw std::runtime_error("xrandr failed: " + run.err);
        }
    }

    windowManager_ = std::make_unique<ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"},
                                                    (logs_ / "openbox.log").string(), variables);
    const xcb_atom_t check = connection_->atom("_NET_SUPPORTING_WM_CHECK");
    const bool managed = waitFor(
        [&] {
            auto reply = x11Reply(xcb_get_property_reply(
                connection_->get(),
                xcb_get_property(connection_->get(), 0, connection_->root(), check, XCB_ATOM_WINDOW, 0, 1), nullptr));
            return reply && xcb_get_property_value_length(reply.get()) == 4;
        },
        std::chrono::seconds(15));
    if (!managed) {
        throw std::runtime_error("openbox did not take the screen: " + readFile(logs_ / "openbox.log"));
    }
    // openbox names itself before it manages new windows, and a window mapped in between stays unmanaged: fresh
    // probe windows tell when it does.
    const bool managing = waitFor(
        [this] {
            return IndexWindow(*this, 0, 0, 16, 16, "Probe", windowManager_->pid())
                .waitPlaced(std::chrono::milliseconds(500));
        },
        std::chrono::seconds(20));
    if (!managing) {
        throw std::runtime_error("openbox manages no window: " + readFile(logs_ / "openbox.log"));
    }
}

IndexWindow::IndexWindow(X11Desktop& desktop, int x, int y, int width, int height, const std::string& appClass,
                         std::int32_t pid)
    : connection_(desktop.connection()), x_(x), y_(y), width_(width), height_(height) {
    xcb_connection_t* c = connection_.get();
    window_ = xcb_generate_id(c);
    const std::uint32_t values[] = {connection_.screen()->black_pixel, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, connection_.root(), static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      connection_.screen()->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    // WM_CLASS: instance and class, each ended by NUL.
    const std::string classes = appClass + '\0' + appClass + '\0';
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(classes.size()), classes.data());
    const auto wmPID = static_cast<std::uint32_t>(pid);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, connection_.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                        &wmPID);
    // WM_NORMAL_HINTS with a position and size the user asked for, so that openbox keeps them.
    std::uint32_t hints[18] = {};
    hints[0] = 1 | 2;  // USPosition | USSize
    hints[1] = static_cast<std::uint32_t>(x);
    hints[2] = static_cast<std::uint32_t>(y);
    hints[3] = static_cast<std::uint32_t>(width);
    hints[4] = static_cast<std::uint32_t>(height);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                        hints);
    // _MOTIF_WM_HINTS: no decorations.
    const std::uint32_t motif[5] = {2, 0, 0, 0, 0};
    const xcb_atom_t motifAtom = connection_.atom("_MOTIF_WM_HINTS");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, motifAtom, motifAtom, 32, 5, motif);

    picture_ = xcb_generate_id(c);
    xcb_create_pixmap(c, connection_.screen()->root_depth, picture_, window_, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height));
    black_ = xcb_generate_id(c);
    const std::uint32_t blackValue = connection_.screen()->black_pixel;
    xcb_create_gc(c, black_, window_, XCB_GC_FOREGROUND, &blackValue);
    white_ = xcb_generate_id(c);
    const std::uint32_t whiteValue = connection_.screen()->white_pixel;
    xcb_create_gc(c, white_, window_, XCB_GC_FOREGROUND, &whiteValue);
    xcb_map_window(c, window_);
    xcb_flush(c);
}

IndexWindow::~IndexWindow() {
    xcb_connection_t* c = connection_.get();
    xcb_free_gc(c, black_);
    xcb_free_gc(c, white_);
    xcb_free_pixmap(c, picture_);
    xcb_destroy_window(c, window_);
    xcb_flush(c);
}

void IndexWindow::show(int index) {
    xcb_connection_t* c = connection_.get();
    for (int bit = 0; bit < 12; ++bit) {
        const int column = bit % 4;
        const int row = bit / 4;
        const bool on = ((index >> (11 - bit)) & 1) != 0;
        const int x0 = column * width_ / 4;
        const int y0 = row * height_ / 3;
        const xcb_rectangle_t cell{static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0),
                                   static_cast<std::uint16_t>((column + 1) * width_ / 4 - x0),
                                   static_cast<std::uint16_t>((row + 1) * height_ / 3 - y0)};
        xcb_poly_fill_rectangle(c, picture_, on ? white_ : black_, 1, &cell);
    }
    // One copy to the window, so that no reader of the screen sees half of an index.
    xcb_copy_area(c, picture_, window_, black_, 0, 0, 0, 0, static_cast<std::uint16_t>(width_),
                  static_cast<std::uint16_t>(height_));
    // A round trip: the drawing is done once the server answers.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

void IndexWindow::raise() {
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection_.get(), window_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(connection_.get());
}

bool IndexWindow::waitPlaced(std::chrono::milliseconds deadline) {
    const bool placed = waitFor(
        [this] {
            for (const X11TopLevel& top : connection_.topLevels()) {
                if (top.id == window_) {
                    return top.viewable && top.x == x_ && top.y == y_ && top.width == width_ && top.height == height_;
                }
            }
            return false;
        },
        deadline);
    if (!placed && deadline >= std::chrono::seconds(1)) {
        for (const X11TopLevel& top : connection_.topLevels()) {
            std::fprintf(stderr, "window %u at %d,%d %dx%d viewable %d (asked for %u at %d,%d %dx%d)\n", top.id, top.x,
                         top.y, top.width, top.height, top.viewable ? 1 : 0, window_, x_, y_, width_, height_);
        }
    }
    return placed;
}

}  // namespace tavrin::testing
