#pragma once

#include <vector>

#include "TavrinCore/Model/AnimationsConfig.h"
#include "TavrinCore/Model/SceneMask.h"
#include "TavrinCore/Model/TimelineMap.h"
#include "TavrinCore/Motion/MaskFrame.h"

namespace tavrin {

// One lane of a scene's mask track turned into mask frames for every output frame, built once: every box of the
// governing mask glides on its own springs from mask to mask, and masks fade in and out. A sensitive-data mask
// starts to appear 200 ms before its start and sits exactly on its boxes, fully opaque, through its own range.
// Read-only after construction; safe to read from any thread.
class MaskMotion {
public:
    // What one source time asks of the springs: six values per box (x, y, width, height of the box in unit
    // coordinates, corner radius, highlight opacity), then the opacity.
    struct Targets {
        std::vector<double> values;
        std::vector<SpringConfig> springs;
        bool snaps = false;
        bool covers = false;
    };

    MaskMotion(std::vector<SceneMask> masks, Size recordingSize, TimelineMap timeline, double fps);

    // boxCount() frames per output frame, output frame i at i × 1000 / fps ms.
    const std::vector<MaskFrame>& frames() const { return frames_; }
    int boxCount() const { return boxCount_; }
    // The first box at a playback time.
    MaskFrame frameAtPlayback(double ms) const;
    // Appends the visible boxes at a playback time.
    void appendVisibleFrames(double ms, std::vector<MaskFrame>& out) const;

    // The opacity spring: stiffness 530, damping 40, mass 1, sped up to settle within 200 ms.
    static const SpringConfig& coverSpring();

private:
    const SceneMask* previousOf(const SceneMask& mask) const;
    const SceneMask* current(double sourceMs) const;
    SpringConfig boxSpring(const SceneMask& mask, double sourceMs) const;
    Targets targets(double sourceMs) const;
    void frameOf(const std::vector<double>& values, const Targets& targets, MaskFrame* out) const;
    void buildFrames();
    // The boxCount() frames at a playback time into out.
    void framesAt(double ms, MaskFrame* out) const;

    std::vector<SceneMask> masks_;
    Size recordingSize_;
    TimelineMap timeline_;
    double fps_;
    int boxCount_ = 1;
    std::vector<MaskFrame> frames_;
};

}  // namespace tavrin
