#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/Point01.h"
#include "TavrinCore/Model/DefaultLayoutConfig.h"
#include "TavrinCore/Model/SceneLayout.h"
#include "TavrinCore/Model/SourceSpans.h"
#include "TavrinCore/Model/TrackRanges.h"

namespace tavrin {

// The rules of the camera-layout track: new layouts, adding one at the playhead, placing a copied one in free
// room, and a layout's options resolved against the project's default layout. `durationMs` is the end of the
// source axis; `spans` is null for a project without clips.
namespace LayoutEditing {

inline const TrackRanges& track = TrackRanges::layouts;

inline constexpr std::array<std::string_view, 5> types = {
    SceneLayout::cameraOverlayType, SceneLayout::splitScreenType, SceneLayout::cutoutCameraType,
    SceneLayout::fullscreenCameraType, SceneLayout::screenOnlyType};
// The preset positions of the overlay camera; the centre is not one.
inline constexpr std::array<Point01, 8> overlayPositions = {
    {{0, 0}, {0.5, 0}, {1, 0}, {0, 0.5}, {1, 0.5}, {0, 1}, {0.5, 1}, {1, 1}}};
inline constexpr std::array<double, 3> cutoutPositions = {0, 0.5, 1};

struct Edit {
    std::vector<SceneLayout> layouts;
    std::string newID;
};

// A layout that follows the defaults except for its overlay position ((1, 1) when none is given) and its
// cut-out position (1).
SceneLayout newLayout(std::string type, double sourceStartMs, double sourceEndMs,
                      std::optional<Point01> overlayPosition = std::nullopt);
// A new layout of up to 3000 ms at the time; none when the time is inside a layout or there is no room.
std::optional<Edit> add(const std::vector<SceneLayout>& layouts, std::string type, double atSourceMs,
                        double durationMs, std::optional<Point01> overlayPosition, const SourceSpans* spans);
// A copy of the layout with a new id placed in the free room around its start; the list comes back sorted.
std::optional<Edit> insert(const SceneLayout& layout, const std::vector<SceneLayout>& layouts, double durationMs,
                           const SourceSpans* spans);

CameraOverlayLayout overlayOptions(const SceneLayout& layout, const DefaultLayoutConfig& defaults);
CutoutCameraLayout cutoutOptions(const SceneLayout& layout, const DefaultLayoutConfig& defaults);
bool isEqualToDefault(const SceneLayout& layout, const DefaultLayoutConfig& defaults);
// The target takes the source's enabled state and its overlay and split options; nothing else changes.
void pasteSettings(const SceneLayout& from, SceneLayout& onto);

}  // namespace LayoutEditing

}  // namespace tavrin
