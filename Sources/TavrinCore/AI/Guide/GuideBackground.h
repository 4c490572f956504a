#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/TavrinError.h"
#include "TavrinCore/Screenshot/StyledShotDocument.h"

namespace tavrin {

class AssetLibrary;

// The background of every styled shot of a guide run, from its "background" argument: a hex colour or the name
// of a wallpaper Tavrin can draw.
namespace GuideBackground {

class Refused : public TavrinError {
public:
    using TavrinError::TavrinError;
};

using WallpaperNames = std::function<std::vector<std::string>()>;
using WallpaperData = std::function<std::optional<std::string>(std::string_view name)>;

// Throws Refused with a sentence for the agent.
StyledShotDocument::Fill fill(const std::string& background, const WallpaperNames& wallpaperNames,
                              const WallpaperData& data);

// The wallpapers a guide (or a project edit) may name, in display order: Tavrin's own, then the desktop pictures
// that aren't plain colours and have an image file.
std::vector<std::string> wallpaperNames(AssetLibrary& library);
// The same with the process's asset library for the names and the bytes.
StyledShotDocument::Fill fill(const std::string& background);

// The sentence for a name that is no wallpaper, with up to four of the names as examples.
std::string unknownWallpaper(const std::string& name, const std::vector<std::string>& names);

}  // namespace GuideBackground

}  // namespace tavrin
