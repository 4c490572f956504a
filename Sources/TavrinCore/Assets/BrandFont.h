#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tavrin {

// The brand display font. The "Fonts" resource folder holds its files under the brand font's PostScript name;
// each is registered for this process and that name is made to stand for the registered family, so that
// QFont(display) with a bold weight draws it.
namespace BrandFont {

// "SpaceGrotesk-Bold" once a font file was found in the "Fonts" folder, else absent (use the system's bold font).
std::optional<std::string> display();

// Registers every .ttf/.otf file directly in the folder (extension in any case); true when one was found,
// whether or not its registration worked. Needs a QGuiApplication to register.
bool registerFonts(const std::filesystem::path& folder);

// Registers one font file for this process and makes its name without extension stand for the family it holds;
// gives that family, or absent when there is no QGuiApplication or the file is missing or no font.
std::optional<std::string> registerFile(const std::filesystem::path& file);

}  // namespace BrandFont

}  // namespace tavrin
