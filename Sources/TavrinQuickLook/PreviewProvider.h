#pragma once

#include <QImage>

#include <filesystem>
#include <string>
#include <string_view>

namespace tavrin {

// What the file manager asks of the thumbnailer: the package's stored preview, scaled to a size, as a PNG.
namespace PreviewProvider {

// The largest preview, in pixels, that is decoded.
inline constexpr int maxPreviewSide = 16384;

// The decoded preview, null when the bytes are no PNG image or one larger than maxPreviewSide on a side.
QImage decode(std::string_view bytes);

// The image scaled, keeping its proportions, so that its longer side is `size` pixels.
QImage scaled(const QImage& image, int size);

// Reads the package's preview, scales it and writes it to `output` as a PNG. Gives an empty text on success, else
// what went wrong (and writes nothing).
std::string writeThumbnail(const std::filesystem::path& package, const std::filesystem::path& output, int size);

}  // namespace PreviewProvider

}  // namespace tavrin
