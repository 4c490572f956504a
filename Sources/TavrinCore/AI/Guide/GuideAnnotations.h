#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/AI/GuideShotRequest.h"
#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Screenshot/ShotObject.h"

namespace tavrin {

class ShotPreferences;

// The annotations of a guide screenshot: an arrow beside the step's target (with its label at the tail) that stays
// in the shot and clear of the target and other elements, an outline when no arrow fits, and pixelated covers; in
// the person's last-used annotation style. Editable objects of the screenshot document, plus notes for the agent.
namespace GuideAnnotations {

inline constexpr double arrowLength = 120;
inline constexpr double minArrowLength = 40;
inline constexpr double gap = 6;

struct Result {
    std::vector<ShotObject> objects;
    std::vector<std::string> notes;
};

// Rectangles in screen points; the objects come back in region coordinates (the region's top-left corner at 0, 0,
// y down).
Result objects(const std::optional<Rect>& target, std::optional<GuideMark> mark, const std::optional<std::string>& label,
               const std::vector<Rect>& blur, const std::vector<Rect>& others, const Rect& region,
               const ShotPreferences& prefs);
// Region coordinates into the document's, whose y grows upwards.
std::vector<ShotObject> placed(std::vector<ShotObject> objects, Size offset, double imageHeight);

}  // namespace GuideAnnotations

}  // namespace tavrin
