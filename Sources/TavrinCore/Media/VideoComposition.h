#pragma once

#include <array>
#include <optional>
#include <vector>

#include "TavrinCore/Foundation/AffineTransform.h"
#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Media/MediaTime.h"

namespace tavrin {

// A linear change of a value over a time range; before the range the start value holds, after it the end value.
struct ValueRamp {
    float startValue = 1;
    float endValue = 1;
    MediaTimeRange timeRange;

    float valueAt(const MediaTime& time) const;

    bool operator==(const ValueRamp&) const = default;
};

// How one composition video track is drawn within an instruction.
struct LayerInstruction {
    int trackID = 0;
    // Maps the track's stored picture (natural pixel coordinates, y down) into the render frame.
    AffineTransform transform;
    // The part of the stored picture that is drawn, in natural pixel coordinates; the whole picture when absent.
    std::optional<Rect> crop;
    // Opacity over time; fully opaque when absent.
    std::optional<ValueRamp> opacityRamp;

    float opacityAt(const MediaTime& time) const { return opacityRamp ? opacityRamp->valueAt(time) : 1.0f; }

    bool operator==(const LayerInstruction&) const = default;
};

// What is seen over one stretch of the output: a background colour under a stack of layers.
struct VideoCompositionInstruction {
    MediaTimeRange timeRange;
    // Red, green, blue, alpha in 0...1.
    std::array<float, 4> backgroundColor{0, 0, 0, 1};
    // Front to back: the first layer is drawn on top.
    std::vector<LayerInstruction> layers;

    bool operator==(const VideoCompositionInstruction&) const = default;
};

// How the video tracks of a composition are combined into output frames.
struct VideoComposition {
    Size renderSize;
    MediaTime frameDuration = MediaTime::make(1, 60);
    // In time order, apart.
    std::vector<VideoCompositionInstruction> instructions;

    // The instruction whose range holds the time, or null.
    const VideoCompositionInstruction* instructionAt(const MediaTime& time) const;

    bool operator==(const VideoComposition&) const = default;
};

}  // namespace tavrin
