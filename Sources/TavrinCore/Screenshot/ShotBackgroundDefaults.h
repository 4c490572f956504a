#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Model/ProjectConfig.h"
#include "TavrinCore/Screenshot/ShotBackground.h"
#include "TavrinCore/Screenshot/ShotGlobals.h"

namespace tavrin {

// The default look of a screenshot's card and background, taken from the built-in project configuration and
// the asset library's default wallpaper.
namespace ShotBackgroundDefaults {

// The built-in project configuration, decoded once on first use.
const ProjectConfig& video();
std::string videoColor();
// The asset library's default wallpaper name ("desktop/..."), asked each time; none without one.
std::optional<std::string> wallpaper();
// The crop's shorter side times the output padding ratio, rounded.
double padding(Size crop);
double inset();
// A percentage: 30 for the built-in 0.3.
double shadowIntensity();
const ShadowConfig& shadow();
inline constexpr double cornerRoundness = 0.06;

// Sets padding, inset, shadow intensity and corner roundness where they are unset.
void apply(ShotGlobals& globals, Size crop);

struct Wallpaper {
    ShotBackground background;
    std::string bytes;
    std::string fileExtension;
};
using WallpaperSource = std::function<std::optional<std::string>(std::string_view name)>;
// An image background for a wallpaper name, with the bytes the caller stores in the package and their file
// extension; none without a name or bytes.
std::optional<Wallpaper> wallpaperBackground(const std::optional<std::string>& name, const WallpaperSource& source);

}  // namespace ShotBackgroundDefaults

}  // namespace tavrin
