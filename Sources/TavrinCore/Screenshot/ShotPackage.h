#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <QImage>

#include "TavrinCore/Screenshot/ShotDocument.h"
#include "TavrinCore/Screenshot/ShotFileReference.h"
#include "TavrinCore/Screenshot/ShotMeta.h"
#include "TavrinCore/Screenshot/ShotPackageError.h"

namespace tavrin {

// A ".tavrinshot" folder: "document.json", "meta.json", the "files" the document refers to, and "previews" with
// "preview.png" and "thumbnail.png". Every operation throws only ShotPackageError.
class ShotPackage {
public:
    struct Opened;

    static constexpr std::string_view pathExtension = "tavrinshot";
    static constexpr int thumbnailWidth = 256;

    // Makes the folders, stores the main image under a random name and writes a first document without preview.
    static ShotPackage create(const std::filesystem::path& path, std::string_view mainImage, const std::string& format,
                              double retinaFactor);
    static Opened open(const std::filesystem::path& path);

    // Writes "document.json" and "meta.json" (this application's metadata), removes files no reference names, and
    // with a preview writes "previews/preview.png" and a thumbnail 256 pixels wide. Every file is replaced
    // atomically. A "previews" entry that is a link is refused with fileReferenceOutsidePackage.
    void write(const std::optional<QImage>& preview = std::nullopt);
    // Removes "previews/preview.png" and the thumbnail, so that no picture of an earlier state stays behind.
    // Throws fileReferenceOutsidePackage for a "previews" link and fileWrapperWrite when a file stays.
    void removePreview() const;
    // Stores one more file under a random name; it stays only once the document refers to it and is written.
    ShotFileReference addFile(std::string_view bytes, std::string_view ext, std::int64_t fileType) const;

    // "files/<name>" inside the package, whether or not it exists. Throws fileReferenceOutsidePackage when the
    // name is not a plain file name or names a link that leads out of the folder.
    std::filesystem::path filePath(const ShotFileReference& reference) const;
    std::string data(const ShotFileReference& reference) const;
    // The first image of the file; nothing when it is missing, unreadable or unsafe.
    std::optional<QImage> image(const ShotFileReference& reference) const;

    std::filesystem::path previewPath() const { return path_ / "previews" / "preview.png"; }
    std::filesystem::path thumbnailPath() const { return path_ / "previews" / "thumbnail.png"; }

    // The image scaled to the width, the height in proportion (at least 1), 8-bit premultiplied RGBA.
    static std::optional<QImage> scaled(const QImage& image, int width);

    const std::filesystem::path& path() const { return path_; }

    ShotDocument document;
    // As read when opened or created; writing stores the running application's metadata instead.
    ShotMeta meta;

private:
    ShotPackage(std::filesystem::path path, ShotDocument document, ShotMeta meta)
        : document(std::move(document)), meta(std::move(meta)), path_(std::move(path)) {}

    std::filesystem::path filesFolder() const { return path_ / "files"; }
    void removeUnreferencedFiles() const;
    std::filesystem::path storeNewFile(std::string_view bytes, std::string_view ext) const;

    std::filesystem::path path_;
};

struct ShotPackage::Opened {
    ShotPackage package;
    // The stored format version is later than this application's.
    bool isNewerVersion = false;
};

}  // namespace tavrin
