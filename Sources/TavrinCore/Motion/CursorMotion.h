#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Model/AnimationsConfig.h"
#include "TavrinCore/Model/CursorConfig.h"
#include "TavrinCore/Model/Slice.h"
#include "TavrinCore/Model/TimelineMap.h"
#include "TavrinCore/Motion/CursorDraw.h"
#include "TavrinCore/Motion/CursorEvent.h"
#include "TavrinCore/Motion/CursorInput.h"

namespace tavrin {

// The edited cursor of a scene: it glides between the places where the pointer rested, leans or turns with its
// movement, shrinks while pressed, fades while the user types or rests, and shows only the cursor shapes that
// matter. Everything is computed once, at construction, into a table of one frame per output frame; a frame
// at any output time is then one interpolated lookup. Immutable once built, so it may be read from any thread;
// the render session builds a new one whenever an input changes.
class CursorMotion {
public:
    struct Inputs {
        CursorInput input;
        Point cropOrigin;  // the cropped area's origin in the events' coordinates
        Size cropSize;     // the cropped area's size in the same coordinates
        CursorConfig cursor;
        std::optional<SpringConfig> mouseSpring;  // absent: the pointer follows its events without smoothing
        double motionBlurAmount = 0;
        std::vector<Slice> slices;
        TimelineMap timeline;  // of those slices
        bool drawsCursor = true;
        double fps = 60;  // of the frame table
    };

    // An angle of the drawn cursor (radians) at a source time.
    struct RotationKey {
        double t = 0;
        double r = 0;
        bool operator==(const RotationKey&) const = default;
    };

    // The channels of a frame, in the order x, y, scale, rotation, opacity, fade blur.
    static constexpr std::size_t channelCount = 6;
    struct Targets {
        std::array<double, channelCount> values{};
        std::array<SpringConfig, channelCount> springs{};
        double motionBlur = 0;
    };

    static constexpr SpringConfig clickApproachSpring{530, 40, 1, true, 0.002};
    static constexpr SpringConfig directionalRotationSpring{320, 28, 1, true, 0.002};
    static constexpr SpringConfig tiltRotationSpring{120, 8, 1, true, 0.002};
    static constexpr SpringConfig typingFadeSpring{600, 50, 1, true, 0.002};
    static constexpr SpringConfig showHideSpring{340, 60, 3, true, 0.002};
    // Stiffness 1000, damping 40, mass 1, made fast enough to settle within 40 ms.
    static const SpringConfig& dragSpring();

    explicit CursorMotion(Inputs inputs);

    const Inputs& inputs() const { return inp_; }
    double fps() const { return inp_.fps; }
    // The events that drive the cursor, in the cropped coordinates, ascending in time.
    const std::vector<CursorEvent>& played() const { return played_; }
    const std::vector<CursorEvent>& playedClicks() const { return playedClicks_; }
    // The events that decide the cursor image, in the recording's coordinates.
    const std::vector<CursorEvent>& typeEvents() const { return typeEvents_; }
    const std::vector<RotationKey>& rotationKeys() const { return rotationKeys_; }
    double stopMovementAt() const { return stopMovementAt_; }
    const std::vector<CursorFrame>& frames() const { return frames_; }
    // Input records left out because their time or position is not a finite number.
    std::size_t skippedEvents() const { return skippedEvents_; }

    // The cursor-set type name of the image to draw at a source time. Allocates nothing.
    std::string_view cursorTypeAtSource(double sourceMs) const;
    // The cursor at an output time, interpolated from the frame table. Allocates nothing.
    CursorFrame frameAtPlayback(double playbackMs) const;

    // What each channel heads for at an output time, and with which spring.
    Targets targets(double playbackMs) const;
    // The event the cursor follows at a source time: with a mouse spring, a click up to 500 ms ahead; else the
    // event at that time, the last before it, or the first.
    const CursorEvent* effectiveEvent(double sourceMs) const;
    SpringConfig movementSpring(double sourceMs, bool dragged) const;
    bool isShown(double sourceMs) const;
    bool isTyping(double sourceMs) const;
    const Slice* sliceAtSource(double sourceMs) const;

    // Drops sudden jumps of the pointer path (see MotionEvents::removeShake).
    static std::vector<CursorEvent> removeShake(std::span<const CursorEvent> events, double threshold);
    // The events at which the cursor image should change, so that shapes passed over on the way do not flicker.
    static std::vector<CursorEvent> optimizeTypes(std::span<const CursorEvent> events);
    // The cursor-set type name of a recorded cursor id; ids of captured images ("custom-…") pass unchanged.
    static std::string_view typeName(std::string_view cursorId);

    // The arrow turning toward where the pointer heads, like a needle with inertia.
    static std::vector<RotationKey> followKeys(std::span<const CursorEvent> events);
    // The arrow tilting in proportion to its horizontal speed.
    static std::vector<RotationKey> tiltKeys(std::span<const CursorEvent> events, double ratio);
    // The angle at a time: linear between keys, held beyond both ends, 0 without keys.
    static double keyValue(std::span<const RotationKey> keys, double t);

private:
    void preparePlayed(std::vector<CursorEvent> events);
    void buildFrames();

    Inputs inp_;
    std::vector<CursorEvent> played_;
    std::vector<CursorEvent> playedClicks_;
    std::vector<CursorEvent> typeEvents_;
    std::vector<RotationKey> rotationKeys_;
    double stopMovementAt_ = 0;
    std::vector<CursorFrame> frames_;
    // The keystrokes in time order, and before each index the number of key downs ahead of it.
    std::vector<CursorInput::Keystroke> keystrokes_;
    std::vector<std::size_t> downsBefore_;
    std::size_t skippedEvents_ = 0;
};

}  // namespace tavrin
