#pragma once

#include <filesystem>
#include <string_view>

#include <QImage>

namespace tavrin {

class ProjectDocument;

// The still of the finished video that an own project package carries for file managers and the recent-projects
// shelf. It is rendered from the package as saved, through a render session of its own.
namespace ProjectPreview {

inline constexpr std::string_view relativePath = "QuickLook/Preview.png";
// Pixel height of the picture; its width follows the project's output layout.
inline constexpr double outputHeight = 1080;

std::filesystem::path url(const std::filesystem::path& package);
// Whether a save of this package is followed by a new preview: only for own packages (".tavrin" in any case).
bool refreshesOnSave(const std::filesystem::path& package);
// The first moment of the edited video: the first slice's start in the first scene, else 0.
double firstMomentMs(const ProjectDocument& document);
// Renders the package's first moment and writes it as the preview. Throws what loading, preparing the media or
// rendering throws; nothing is written then and an earlier preview stays.
void render(const std::filesystem::path& package);
// Writes the picture as the package's preview, atomically: a failed write leaves the earlier one in place.
// Throws AtomicFileError, or a filesystem error when the folder can't be made.
void write(const QImage& image, const std::filesystem::path& package);
// Writes the picture as a PNG file, atomically. Throws AtomicFileError, also when the picture can't be encoded.
void writePNG(const QImage& image, const std::filesystem::path& file);

}  // namespace ProjectPreview

}  // namespace tavrin
