#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Model/AnimationsConfig.h"
#include "TavrinCore/Model/TimelineMap.h"
#include "TavrinCore/Model/ZoomRange.h"
#include "TavrinCore/Motion/LoupeState.h"
#include "TavrinCore/Motion/RangeIndex.h"
#include "TavrinCore/Motion/ZoomFocus.h"
#include "TavrinCore/Motion/ZoomFrame.h"

namespace tavrin {

// The zoom motion of one scene: from the scene's zoom ranges and the recording's pointer events it prebuilds,
// once, one ZoomFrame per output frame (which part of the screen fills the stage, how the background moves,
// where the loupe is). Playback and export then read any output time by interpolating two stored frames.
// Immutable once built; the render session builds a new one whenever the motion has to change.
class ZoomMotion {
public:
    // Where the camera layout in effect puts things on the stage (stage units).
    struct LayoutProbe {
        Rect screen;    // the screen, not zoomed
        Rect zoomArea;  // the part of the stage a zoomed screen may fill
        std::optional<Rect> camera;
    };
    // The camera-layout span holding a time.
    struct LayoutRange {
        std::string type;
        double start = 0;
        double end = 0;
    };

    struct Inputs {
        std::vector<ZoomRange> zooms;    // in any order, disabled ones included
        std::vector<FocusEvent> events;  // in time order
        Size sourceSize;                 // the recording in the events' units
        Rect crop01;                     // crop of the recording, 0...1
        Size videoSize;                  // pixel size of the recording video
        Rect stage;                      // stage units, 1080 high
        double paddingRatio = 0;         // not read by the zoom motion
        bool avoidEmptyZoomArea = false;
        SpringConfig screenSpring;
        bool mouseSpringEnabled = true;
        bool startAnimationEarly = false;
        double removeShakeThreshold = 0;  // pixels; 0 switches shake removal off
        double shadowAngleDeg = 0;
        TimelineMap timeline;
        // Source ms and whether a zoom is in effect → the layout then. Unset: the whole stage, no camera.
        std::function<LayoutProbe(double sourceMs, bool zoomed)> layoutAt;
        // Source ms → the layout span holding it. Unset: none.
        std::function<std::optional<LayoutRange>(double sourceMs)> layoutRangeAt;
        double fps = 60;
    };

    // Channels 0–3 the screen rectangle, 4–7 the backdrop rectangle, 8 zoomed, 9–19 the loupe's spring values.
    static constexpr std::size_t channelCount = 20;
    struct Targets {
        std::array<double, channelCount> values{};
        std::array<SpringConfig, channelCount> springs{};
        double blur = 1;  // 0 while an instant zoom is in effect
    };

    static constexpr double startEarlyLeadInMs = 350;

    explicit ZoomMotion(Inputs inputs);

    const Inputs& inputs() const { return inp_; }
    const std::vector<ZoomRange>& enabled() const { return enabled_; }
    const std::vector<ZoomRange>& screenZooms() const { return screenZooms_; }
    const std::vector<ZoomRange>& loupeZooms() const { return loupeZooms_; }
    const std::vector<FocusEvent>& playbackEvents() const { return playbackEvents_; }
    const std::vector<FocusEvent>& thinned() const { return thinned_; }
    const std::vector<FocusEvent>& clicks() const { return clicks_; }
    const std::vector<FocusGroup>& restingGroups() const { return restingGroups_; }
    const std::unordered_map<std::string, std::vector<FocusGroup>>& zoomGroups() const { return zoomGroups_; }
    double leadInMs() const { return leadInMs_; }
    const std::vector<ZoomFrame>& frames() const { return frames_; }
    // Focus events left out because their time or position is not a finite number.
    std::size_t skippedEvents() const { return skippedEvents_; }

    // The zoom at an output time, interpolated from the frame table. Allocates nothing.
    ZoomFrame frameAtPlayback(double playbackMs) const;
    // Which window of the recording (0...1 of the zoomed screen) a screen zoom shows when fully in at its start;
    // none for a loupe zoom or a zoom without a focus point.
    std::optional<Rect> visibleWindow01(const ZoomRange& zoom) const;

    // The focus groups of one zoom, from the thinned events inside it.
    std::vector<FocusGroup> groupsFor(const ZoomRange& zoom) const;
    // Where a zoom looks at a source time, 0...1 of the recording: a manual zoom's point, else the centre of its
    // group in effect; none for an automatic zoom without groups.
    std::optional<Point> point(const ZoomRange& zoom, double sourceMs) const;
    // The centre of the resting group in effect at a source time; none before the first group.
    std::optional<Point> movesGroupCenter01(double sourceMs) const;

    // What every channel heads for at an output time, and with which spring.
    Targets targets(double playbackMs) const;
    // The first zoom of a list, in list order, holding a source time (ends included; disabled ones count).
    static const ZoomRange* containing(std::span<const ZoomRange> zooms, double sourceMs);
    // The zoom of a start-sorted list about to start (the lead-in), or none.
    const ZoomRange* upcoming(std::span<const ZoomRange> zooms, double sourceMs) const;
    // The zoom that moves the screen at a source time.
    const ZoomRange* screenMovingRange(double sourceMs) const;
    // The point of the zoom area on which the zoomed focus is placed: its centre, or the middle of the free
    // strip with the most room beside the camera.
    static Point anchor(const Rect& area, const std::optional<Rect>& camera);

    // A frame from at least 20 spring values.
    static ZoomFrame frame(std::span<const double> values, double blur);
    // The lens a loupe zoom points at a source time; none without a focus point.
    std::optional<LoupeState> loupeTarget(const ZoomRange& zoom, double sourceMs) const;
    // The lens, shrunk and invisible, when no loupe zoom holds a time.
    LoupeState inactiveLoupe(double sourceMs) const;

private:
    // The first zoom of a list, in list order, with start ≤ t ≤ end, by binary search.
    static RangeIndex indexOf(std::span<const ZoomRange> zooms);

    LayoutProbe layoutAt(double sourceMs, bool zoomed) const;
    static const ZoomRange* holding(std::span<const ZoomRange> zooms, const RangeIndex& index, double sourceMs);
    // The zoom with the latest end before a time (the first of equal ends), and the one with the earliest
    // start after it (the first of equal starts); indices into the inputs' zooms.
    std::optional<std::size_t> lastEndedBefore(double sourceMs) const;
    std::optional<std::size_t> firstStartingAfter(double sourceMs) const;
    const std::vector<FocusGroup>* groupsOf(const ZoomRange& zoom) const;
    void buildFrames();

    Inputs inp_;
    std::vector<ZoomRange> enabled_;
    std::vector<ZoomRange> screenZooms_;
    std::vector<ZoomRange> loupeZooms_;
    std::vector<FocusEvent> playbackEvents_;
    std::vector<FocusEvent> thinned_;
    std::vector<FocusEvent> clicks_;
    std::vector<FocusGroup> restingGroups_;
    std::unordered_map<std::string, std::vector<FocusGroup>> zoomGroups_;
    double leadInMs_ = 0;
    std::vector<ZoomFrame> frames_;
    std::size_t skippedEvents_ = 0;

    RangeIndex allIndex_;
    RangeIndex screenIndex_;
    RangeIndex loupeIndex_;
    RangeIndex instantIndex_;  // enabled instant zooms, start ≤ t ≤ end + 50
    // The inputs' zooms ordered by (end, list index) and by (start, list index).
    std::vector<std::size_t> byEnd_;
    std::vector<std::size_t> byStart_;
};

}  // namespace tavrin
