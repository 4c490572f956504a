#pragma once

#include <optional>
#include <string>

#include <QByteArray>

class QMimeData;

namespace tavrin {

// Images on the clipboard: an image file named by a file URI, else PNG, TIFF or any other image data that Qt
// decodes.
namespace ClipboardImage {

struct Image {
    QByteArray data;
    std::string ext;  // without the dot
};

// Files larger than this are not read from the clipboard.
inline constexpr long long maxFileBytes = 256LL * 1024 * 1024;

bool hasImage(const QMimeData& mime);
// The first image file's bytes with its extension (PNG when the extension is not 1 to 8 letters or digits), or
// the image data as PNG. Absent when nothing usable is there or a file is not a regular, readable file.
std::optional<Image> read(const QMimeData& mime);

}  // namespace ClipboardImage

}  // namespace tavrin
