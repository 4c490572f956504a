#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Foundation/Point01.h"
#include "TavrinCore/Model/ProjectConfig.h"
#include "TavrinCore/Model/ProjectScene.h"

namespace tavrin {

// Conversion between the flat project schema of Dedaruvivida packages and our own nested one. Everything works
// on JSON trees, so members that neither schema models survive a load and save. Nothing here fails: values of
// an unexpected kind are dropped or defaulted where the rules say so, and otherwise copied for our own
// decoders to judge.
namespace LegacyFormat {

// Camera aspect names and their width ÷ height, in lookup order.
const std::vector<std::pair<std::string, double>>& cameraAspects();
// Dedaruvivida camera mode names and the scene layout types they stand for.
const std::vector<std::pair<std::string, std::string>>& layoutTypes();

// --- Configuration

// A Dedaruvivida configuration object as an own configuration object, holding only what the conversion derives;
// it is meant to be laid over the built-in defaults.
JSONTree configFromLegacy(const JSONTree& legacy);

// The keys every save writes, computed from the configuration. A cursor size above 12 × 16 is stored unscaled,
// since a stored size above 12 reads back as it is; the padding percentage is the shortest number that reads back
// as the same ratio.
JSONTree legacyConfig(const ProjectConfig& config);
// The keys written only when their settings changed from the loaded configuration (the mouse spring whenever it
// has a value).
JSONTree legacyExtras(const ProjectConfig& config, const ProjectConfig& loaded);

// The stored Dedaruvivida configuration with both objects joined and merged into it (lists of as many items as
// the stored ones item by item, so that members no record holds survive).
JSONTree legacyConfigOver(const ProjectConfig& config, const ProjectConfig& loaded, const JSONTree& stored);

// {"stiffness", "damping", "mass", "clamp", "precision"} of a spring.
JSONTree springJSON(const SpringConfig& spring);
// The point of an object whose "x" and "y" are both numbers; none otherwise.
std::optional<Point01> point(const JSONTree& value);
// The nearest of the eight edge anchors of the unit square (the earlier one on a tie); the centre gives (1, 1).
Point01 snapCameraPosition(Point01 position);

// --- Scenes

// A Dedaruvivida scene object with the members of an own scene added; index is its position in the array.
JSONTree sceneFromLegacy(const JSONTree& legacy, std::int64_t index);
// A Dedaruvivida camera mode as a new own scene layout object.
JSONTree layoutFromLegacy(const JSONTree& mode);
// A Dedaruvivida mask object with "sourceStartMs" and "sourceEndMs" taken from "startTime" and "endTime".
JSONTree maskFromLegacy(const JSONTree& mask);
// The stored Dedaruvivida scene object (possibly empty) with the scene written into it.
JSONTree legacyScene(const ProjectScene& scene, const JSONTree& base);

}  // namespace LegacyFormat

}  // namespace tavrin
