#pragma once

#include <xcb/xcb.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "TavrinCore/Capture/CaptureSource.h"
#include "TavrinCore/Capture/ResolvedCapture.h"
#include "TavrinCore/Platform/X11Connection.h"

namespace tavrin {

// What an X11 screen capture shows.
struct X11CapturePlan {
    enum class Mode {
        // A rectangle of the root window, with `hiddenWindows` taken out: where they cover it, the other windows
        // are drawn again from their own pictures (or the background where none is).
        screen,
        // One window on its own, from its own picture, wherever it moves; the rectangle's size is the picture's.
        window,
        // The windows of the processes `pids` (without `exceptedWindows`) in the rectangle, in their stacking
        // order over a black background. Once a second the selection is made again from `appIDs`, so that
        // the applications' new processes and windows join the picture.
        apps,
    };

    Mode mode = Mode::screen;
    // Root pixels.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::vector<xcb_window_t> hiddenWindows;
    xcb_window_t window = 0;
    std::set<std::int32_t> pids;
    std::set<std::uint32_t> exceptedWindows;
    std::vector<std::string> appIDs;
    // The windows to except from the applications, and Tavrin's own process.
    std::vector<std::uint32_t> appsHiddenWindows;
    std::int32_t ownPID = 0;
    int framesPerSecond = 60;
    // An unchanged picture is sent again once this long has passed since the last one.
    std::int64_t keepAliveNs = 2'000'000'000;
};

// Makes an applications selection again from the windows on screen (bottom to top); keeps it when none of the
// applications runs. True when it changed.
bool refreshAppsSelection(AppsSelection& selection, const std::vector<X11TopLevel>& tops,
                          const std::vector<std::string>& appIDs, const std::vector<std::uint32_t>& hiddenWindows,
                          std::int32_t ownPID);

// A live X11 screen source: pictures through shared memory (MIT-SHM GetImage of the root or of windows' named
// pixmaps from the Composite extension), paced by the frame rate, in BGRA. With the DAMAGE extension it skips
// ticks at which nothing changed in the picture. The cursor is never in the picture. One thread of its own
// delivers the frames.
class X11ScreenSource final : public CaptureSource {
public:
    struct Statistics {
        // Frames delivered.
        std::int64_t frames = 0;
        // Ticks skipped because nothing changed.
        std::int64_t unchanged = 0;
        // Ticks missed because a frame took longer than its interval.
        std::int64_t late = 0;
    };

    // Throws X11Error when the display lacks an extension the plan needs.
    explicit X11ScreenSource(X11CapturePlan plan, std::string displayName = {});
    ~X11ScreenSource() override;

    void start(CaptureOutput& output) override;
    void stop() override;

    Statistics statistics() const;

private:
    struct SharedImage;

    void run(CaptureOutput& output);
    // Grabs the picture of this tick into frame_; false when the server refused.
    bool grab();
    bool grabScreen();
    bool grabWindow();
    bool grabApps();
    // Draws the part of a top-level's frame picture that falls in `clip` (root pixels) into the composed frame.
    void drawTopLevel(const X11TopLevel& top, int clipX, int clipY, int clipWidth, int clipHeight);
    void fillBlack(int x, int y, int width, int height);
    bool damaged();
    // Makes the applications' selection again from the windows on screen; keeps it when none of them runs.
    // True when it changed.
    bool refreshApps(const std::vector<X11TopLevel>& tops);

    X11CapturePlan plan_;
    std::string displayName_;
    std::unique_ptr<X11Connection> connection_;
    std::unique_ptr<SharedImage> screen_;
    std::unique_ptr<SharedImage> scratch_;
    // The composed picture when it is not the screen grab itself.
    std::vector<std::uint8_t> composed_;
    std::uint32_t damage_ = 0;
    std::uint8_t damageEvent_ = 0;
    bool redirected_ = false;
    const std::uint8_t* picture_ = nullptr;
    std::int64_t appsRefreshedNs_ = 0;

    std::atomic<bool> stopping_{false};
    std::thread thread_;
    std::atomic<std::int64_t> frames_{0};
    std::atomic<std::int64_t> unchanged_{0};
    std::atomic<std::int64_t> late_{0};
};

}  // namespace tavrin
