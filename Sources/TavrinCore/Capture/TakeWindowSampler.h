#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "TavrinCore/Capture/ResolvedCapture.h"
#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Motion/TakeWindows.h"

namespace tavrin {

// The window track of an applications take: sixty times a second it lists the windows on screen, picks those
// of the chosen applications on the recorded display and notes them whenever they change. Ticks run on a
// thread of its own, one at a time.
class TakeWindowSampler {
public:
    // The take time now in ms; nothing while paused or before the take has a time origin.
    using RecordingMs = std::function<std::optional<double>()>;
    // The applications of the take now; nothing when unknown.
    using Selection = std::function<std::optional<AppsSelection>()>;
    // The windows on screen, front to back; empty when they can't be listed.
    using Listing = std::function<std::vector<TakeWindows::ListedWindow>()>;

    TakeWindowSampler(RecordingMs recordingMs, Selection selection, Listing listing, Rect displayBounds);
    ~TakeWindowSampler();
    TakeWindowSampler(const TakeWindowSampler&) = delete;
    TakeWindowSampler& operator=(const TakeWindowSampler&) = delete;

    // Ticks now and then every `TakeWindows::sampleInterval`.
    void start();
    // Ends the ticks; safe to call twice.
    void stop();
    void tick();
    // A copy of the track.
    TakeWindows notes() const;

private:
    RecordingMs recordingMs_;
    Selection selection_;
    Listing listing_;
    Rect displayBounds_;

    mutable std::mutex lock_;
    TakeWindows notes_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace tavrin
