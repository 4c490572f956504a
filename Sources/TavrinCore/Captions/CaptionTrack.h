#pragma once

#include <optional>
#include <vector>

#include "TavrinCore/Captions/CaptionFrame.h"
#include "TavrinCore/Captions/CaptionLayout.h"
#include "TavrinCore/Captions/CaptionLine.h"
#include "TavrinCore/Model/AnimationsConfig.h"
#include "TavrinCore/Model/CaptionsConfig.h"

namespace tavrin {

// What captions draw at any source time: the visible words split into lines on a caption stage, and the frame
// of any instant. The box and words move on springs, but the track keeps no animation state: each frame replays
// the springs from rest over the 600 ms before it, so frames may be asked for in any order and on any thread.
class CaptionTrack {
public:
    static constexpr double replayWindowMs = 600;
    static constexpr double lineWindowMs = 1000;
    static constexpr double targetSamplingMs = 0.5;
    static constexpr double visibilityThreshold = 0.001;
    static constexpr double maxLineWidthRatio = 0.8;
    static constexpr double measureMargin = 2;
    static constexpr SpringConfig spring{425, 12, 1.5, true, 0.002};

    // The visible words in recording time, the captions settings and the stage size.
    CaptionTrack(const std::vector<TranscriptWord>& words, const CaptionsConfig& config, Size stage);

    const std::vector<CaptionLine>& lines() const { return lines_; }
    const CaptionLayout::Options& options() const { return options_; }
    const Rect& area() const { return area_; }
    double fontSize() const { return fontSize_; }
    CaptionTextWeight weight() const { return weight_; }
    const CaptionsConfig& config() const { return config_; }
    bool isEmpty() const { return lines_.empty(); }

    // The captions at a source time; none when nothing is visible.
    std::optional<CaptionFrame> frame(double sourceMs) const;

private:
    struct Target {
        Rect rect;
        double opacity = 0;
    };

    CaptionLayout layout(std::int64_t lineIndex, double timeMs) const;
    CaptionLayout activeLayout(double timeMs) const;
    Target boxTarget(double timeMs) const;
    Target wordTarget(std::size_t line, std::size_t word, double timeMs) const;
    // The first and one past the last line that overlap from..to.
    std::pair<std::size_t, std::size_t> linesOverlapping(double fromMs, double toMs) const;
    // Every word start and end in (from, to] of the lines overlapping the window, sorted, without repeats.
    std::vector<double> changeTimes(double fromMs, double toMs) const;
    template <class TargetAt>
    Target sprung(const TargetAt& target, double timeMs, const std::vector<double>& changes) const;
    std::optional<CaptionFrame::Word> spokenWord(Target& box, double timeMs) const;

    std::vector<CaptionLine> lines_;
    // The latest end of lines 0...i.
    std::vector<double> latestEndUpTo_;
    CaptionLayout::Options options_;
    Rect area_;
    Point position_;
    double fontSize_ = 0;
    CaptionTextWeight weight_ = CaptionTextWeight::regular;
    CaptionsConfig config_;
    CaptionFont font_;
};

}  // namespace tavrin
