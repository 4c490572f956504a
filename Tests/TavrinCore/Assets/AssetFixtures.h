#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavrin::testing {

// A device-frame picture: transparent outside `body` and inside `opening`, opaque grey elsewhere.
QImage devicePicture(QSize size, QRect body, QRect opening, double bodyRadius = 0);

// A flat picture of one colour.
QImage flatImage(int width, int height, QColor colour);
// Writes a picture as PNG or JPEG, by the file's extension.
void writeImage(const std::filesystem::path& file, const QImage& image);
void writeFlatImage(const std::filesystem::path& file, int width, int height, QColor colour);
// Writes a HEIF file holding the images, the given one primary, with an XMP packet on the primary image.
void writeHEIF(const std::filesystem::path& file, const std::vector<QImage>& images, int primary,
               const std::optional<std::string>& xmp = std::nullopt);
// An XMP packet carrying one tag of the desktop-picture namespace with a Base64 property list.
std::string xmpWithTag(const std::string& tag, const std::string& propertyList);
// A binary property list holding a dictionary of integer values, or a dictionary under "ap".
std::string binaryPlist(const std::vector<std::pair<std::string, long long>>& entries, bool nestedUnderAp = false);

}  // namespace tavrin::testing
