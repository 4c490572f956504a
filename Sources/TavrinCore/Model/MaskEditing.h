#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/JSONFields.h"
#include "TavrinCore/Foundation/RecordingRect.h"
#include "TavrinCore/Foundation/Rect01.h"
#include "TavrinCore/Model/SceneMask.h"
#include "TavrinCore/Model/SourceSpans.h"
#include "TavrinCore/Model/TrackRanges.h"

namespace tavrin {

// The rules of the mask track: the boxes of a new mask, adding a mask at the playhead, which masks the preview
// shows at a time, and keeping a box inside bounds while it is drawn or dragged. Boxes are in recording pixels.
// A mask may hold several boxes; every rule keeps all of them.
namespace MaskEditing {

inline const TrackRanges& track = TrackRanges::masks;
inline constexpr Size defaultSize{350, 80};
inline constexpr double minSize = 8;
inline constexpr double cornerRadius = 16;

// The look a new mask takes, kept by the editor as the style of the last edited mask.
struct Style {
    double blur = SceneMask::defaultBlur;
    double highlightMaskOpacity = SceneMask::defaultHighlightOpacity;

    Style() = default;
    Style(double blur, double highlightMaskOpacity) : blur(blur), highlightMaskOpacity(highlightMaskOpacity) {}
    explicit Style(const SceneMask& mask) : blur(mask.blur), highlightMaskOpacity(mask.highlightMaskOpacity) {}

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("blur", self.blur);
        visit("highlightMaskOpacity", self.highlightMaskOpacity);
    }
    TAVRIN_JSON_FIELDS(Style)

    bool operator==(const Style&) const = default;
};

struct Edit {
    std::vector<SceneMask> masks;
    std::string newID;
};

// The boxes of a new mask: all boxes of the mask with the latest start (with `onScreenOnly`, only when its first
// box meets the crop), else one default box centred in the crop.
std::vector<RecordingRect> defaultBounds(const std::vector<SceneMask>& masks, Size recordingSize, const Rect01& crop,
                                         bool onScreenOnly);
// A new mask of up to 3000 ms starting at the time; none when the time is inside a mask or there is no room.
std::optional<Edit> add(const std::vector<SceneMask>& masks, SceneMask::Kind type, double atSourceMs,
                        double durationMs, std::vector<RecordingRect> bounds, const Style& style,
                        const SourceSpans* spans);
SceneMask newMask(SceneMask::Kind type, double sourceStartMs, double sourceEndMs, std::vector<RecordingRect> bounds,
                  const Style& style);

// At most one mask per lane: the one holding the time, else one about to start (sensitive data from 200 ms
// before) or just ended (up to 200 ms after).
std::vector<SceneMask> shownAll(const std::vector<SceneMask>& masks, double atSourceMs);
// The last shown mask holding the time, else the last shown one.
std::optional<SceneMask> shown(const std::vector<SceneMask>& masks, double atSourceMs);
// The shown masks in hit-testing order: those only in their lead or tail first, then those holding the time.
std::vector<SceneMask> shownForClicks(const std::vector<SceneMask>& masks, double atSourceMs);

// A box kept inside the bounds, at least minSize where the bounds allow, its size kept while it moves.
Rect clamped(const Rect& box, const Rect& bounds);

}  // namespace MaskEditing

}  // namespace tavrin
