#pragma once

#include <QImage>
#include <QSize>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tavrin {

// An opened picture file or buffer that may hold several images (HEIF through libheif, every other format
// through Qt's image readers): how many, which one is primary, their sizes, the primary image's XMP packet, and
// decoding one image with its orientation applied.
class ImageSource {
public:
    static std::optional<ImageSource> open(const std::filesystem::path& path);
    static std::optional<ImageSource> fromData(std::string bytes);

    int count() const { return count_; }
    int primaryIndex() const { return primary_; }
    // Pixel size of an image as stored (before orientation); an empty size when the index is out of range.
    QSize pixelSize(int index) const;
    QSize primaryPixelSize() const { return pixelSize(primary_); }
    // The XMP packet of the primary image, when it has one.
    std::optional<std::string> primaryXMP() const;

    // Decodes one image (the primary one when no index is given), oriented, as premultiplied RGBA. With a maximum
    // pixel size, an image whose longer side is larger is scaled down to it; a smaller one is not enlarged.
    std::optional<QImage> decode(std::optional<int> index = std::nullopt,
                                 std::optional<int> maxPixelSize = std::nullopt) const;

    // Whether the bytes begin like a HEIF file.
    static bool isHEIF(std::string_view bytes);

private:
    struct Storage;
    explicit ImageSource(std::shared_ptr<const Storage> storage);

    std::shared_ptr<const Storage> storage_;
    int count_ = 0;
    int primary_ = 0;
};

// The common pixel format of every picture this area hands out.
inline constexpr QImage::Format kAssetImageFormat = QImage::Format_RGBA8888_Premultiplied;

}  // namespace tavrin
