#pragma once

#include <filesystem>

namespace tavrin::artwork {

// Writes one picture per group of the built-in artwork in a resources folder, for a person to look over:
// devices.png (every frame in every colour), wallpapers.png (each wallpaper whole and a 1:1 crop of it),
// icons.png (the icons on dark and light panels) and cursors.png (every cursor at 1× and 4× on white and dark).
void writeContactSheets(const std::filesystem::path& resources, const std::filesystem::path& output);

}  // namespace tavrin::artwork
