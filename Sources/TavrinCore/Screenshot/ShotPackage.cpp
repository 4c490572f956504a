#include "TavrinCore/Screenshot/ShotPackage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <system_error>

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include "TavrinCore/Assets/ImageSource.h"
#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Platform/FileBytes.h"
#include "TavrinCore/Platform/FileDescriptor.h"
#include "TavrinCore/Screenshot/ShotRandom.h"

namespace tavrin {

namespace fs = std::filesystem;

namespace {

using Case = ShotPackageError::Case;

// Writes a fresh file in place; a crash can leave a partial file, which no reference names yet.
bool writeBytes(const fs::path& path, std::string_view bytes) {
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (!file) {
        return false;
    }
    const bool written = FileDescriptor::writeAll(file.get(), bytes);
    return ::close(file.release()) == 0 && written;
}

std::optional<std::string> pngBytes(const QImage& image) {
    if (image.isNull()) {
        return std::nullopt;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
        return std::nullopt;
    }
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Writes the image as the PNG file `name` of the open folder.
void writePNG(int folder, const fs::path& path, const QImage& image) {
    const auto bytes = pngBytes(image);
    if (!bytes) {
        throw ShotPackageError(Case::fileWrapperWrite);
    }
    try {
        AtomicFile::writeAt(folder, path.filename().string(), *bytes, path);
    } catch (const AtomicFileError&) {
        throw ShotPackageError(Case::fileWrapperWrite);
    }
}

// The package's "previews" folder, opened without following a link: a missing one is made and a file in its place
// is replaced by a folder. A link there is refused, as for "files": writing through it would replace files
// outside the package.
FileDescriptor openPreviewsFolder(const fs::path& package) {
    const FileDescriptor packageFolder(::open(package.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!packageFolder) {
        throw ShotPackageError(Case::fileWrapperWrite);
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        FileDescriptor previews(
            ::openat(packageFolder.get(), "previews", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (previews) {
            return previews;
        }
        struct stat info {};
        if (::fstatat(packageFolder.get(), "previews", &info, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISLNK(info.st_mode)) {
                throw ShotPackageError(Case::fileReferenceOutsidePackage);
            }
            if (!S_ISDIR(info.st_mode)) {
                ::unlinkat(packageFolder.get(), "previews", 0);
            }
        }
        ::mkdirat(packageFolder.get(), "previews", 0755);
    }
    throw ShotPackageError(Case::fileWrapperWrite);
}

// Names of everything in a later format's data that has the form of a file reference, so that files that this
// format cannot see being used are not swept away.
void collectFileNames(const JSONTree& tree, std::set<std::string, std::less<>>& names) {
    if (const auto* object = tree.objectIf()) {
        const JSONTree* name = tree.find("name");
        const JSONTree* fileType = tree.find("fileType");
        if (name != nullptr && name->isString() && fileType != nullptr && fileType->integerIf() != nullptr) {
            names.insert(*name->stringIf());
        }
        for (const auto& [key, value] : *object) {
            collectFileNames(value, names);
        }
    } else if (const auto* array = tree.arrayIf()) {
        for (const auto& element : *array) {
            collectFileNames(element, names);
        }
    }
}

}  // namespace

ShotPackage ShotPackage::create(const fs::path& path, std::string_view mainImage, const std::string& format,
                                double retinaFactor) {
    for (const char* folder : {"files", "previews"}) {
        std::error_code error;
        fs::create_directories(path / folder, error);
        if (error || !fs::is_directory(path / folder)) {
            throw ShotPackageError(Case::fileWrapperWrite);
        }
    }
    ShotPackage package(path, ShotDocument(), ShotMeta::current());
    const fs::path stored = package.storeNewFile(mainImage, format);
    package.document = ShotDocument({stored.filename().string(), 0}, {}, ShotGlobals(), format, retinaFactor);
    package.write();
    return package;
}

ShotPackage::Opened ShotPackage::open(const fs::path& path) {
    const auto documentBytes = FileBytes::read(path / "document.json");
    if (!documentBytes) {
        throw ShotPackageError(Case::fileWrapperRead);
    }
    const auto metaBytes = FileBytes::read(path / "meta.json");
    if (!metaBytes) {
        throw ShotPackageError(Case::fileWrapperRead);
    }
    std::error_code error;
    if (!fs::exists(path / "files", error)) {
        throw ShotPackageError(Case::fileWrapperRead);
    }
    ShotMeta meta;
    try {
        meta = JSONTree::decode<ShotMeta>(JSONTree::parse(*metaBytes));
    } catch (const TavrinError&) {
        meta = ShotMeta{1, std::nullopt, std::nullopt, std::nullopt};
    }
    ShotDocument document;
    try {
        document = ShotDocument::fromJSON(*documentBytes);
    } catch (const TavrinError&) {
        throw ShotPackageError(Case::fileWrapperRead);
    }
    ShotPackage package(path, std::move(document), meta);
    const fs::path mainImage = package.filePath(package.document.mainImage);
    if (!fs::exists(mainImage, error)) {
        throw ShotPackageError(Case::imageObjectNotFound);
    }
    return Opened{std::move(package), meta.documentFormatVersion > ShotMeta::currentVersion};
}

void ShotPackage::write(const std::optional<QImage>& preview) {
    try {
        AtomicFile::write(path_ / "document.json", document.encodedJSON());
        AtomicFile::write(path_ / "meta.json", JSONTree::data(JSONTree::encode(ShotMeta::current()), false, true));
    } catch (const TavrinError&) {
        throw ShotPackageError(Case::propertyNotEncodable);
    }
    removeUnreferencedFiles();
    if (!preview) {
        return;
    }
    const FileDescriptor previews = openPreviewsFolder(path_);
    writePNG(previews.get(), previewPath(), *preview);
    const auto thumbnail = scaled(*preview, thumbnailWidth);
    if (!thumbnail) {
        throw ShotPackageError(Case::fileWrapperWrite);
    }
    writePNG(previews.get(), thumbnailPath(), *thumbnail);
}

void ShotPackage::removePreview() const {
    const FileDescriptor packageFolder(::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!packageFolder) {
        throw ShotPackageError(Case::fileWrapperWrite);
    }
    const FileDescriptor previews(
        ::openat(packageFolder.get(), "previews", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!previews) {
        struct stat info {};
        if (::fstatat(packageFolder.get(), "previews", &info, AT_SYMLINK_NOFOLLOW) != 0) {
            return;
        }
        if (S_ISLNK(info.st_mode)) {
            throw ShotPackageError(Case::fileReferenceOutsidePackage);
        }
        return;
    }
    for (const fs::path& file : {previewPath(), thumbnailPath()}) {
        if (::unlinkat(previews.get(), file.filename().c_str(), 0) != 0 && errno != ENOENT) {
            throw ShotPackageError(Case::fileWrapperWrite);
        }
    }
}

ShotFileReference ShotPackage::addFile(std::string_view bytes, std::string_view ext, std::int64_t fileType) const {
    return {storeNewFile(bytes, ext).filename().string(), fileType};
}

fs::path ShotPackage::storeNewFile(std::string_view bytes, std::string_view ext) const {
    const std::string name = ShotRandom::alphanumeric(32) + "." + std::string(ext);
    const fs::path path = filePath({name, 1});
    if (!writeBytes(path, bytes)) {
        throw ShotPackageError(Case::fileReferenceContents);
    }
    return path;
}

fs::path ShotPackage::filePath(const ShotFileReference& reference) const {
    if (!ShotFileReference::isPlainName(reference.name)) {
        throw ShotPackageError(Case::fileReferenceOutsidePackage);
    }
    std::error_code error;
    // A files folder that is itself a link puts every file somewhere else, where a save would sweep.
    if (fs::is_symlink(filesFolder(), error)) {
        throw ShotPackageError(Case::fileReferenceOutsidePackage);
    }
    const fs::path path = filesFolder() / reference.name;
    if (fs::is_symlink(path, error)) {
        const fs::path target = fs::weakly_canonical(path, error);
        const fs::path folder = fs::weakly_canonical(filesFolder(), error);
        if (error || target.parent_path() != folder) {
            throw ShotPackageError(Case::fileReferenceOutsidePackage);
        }
    }
    return path;
}

std::string ShotPackage::data(const ShotFileReference& reference) const {
    auto bytes = FileBytes::read(filePath(reference));
    if (!bytes) {
        throw ShotPackageError(Case::fileReferenceContents);
    }
    return std::move(*bytes);
}

std::optional<QImage> ShotPackage::image(const ShotFileReference& reference) const {
    try {
        const auto source = ImageSource::fromData(data(reference));
        return source ? source->decode(0) : std::nullopt;
    } catch (const ShotPackageError&) {
        return std::nullopt;
    }
}

std::optional<QImage> ShotPackage::scaled(const QImage& image, int width) {
    if (image.isNull() || image.width() == 0 || width <= 0) {
        return std::nullopt;
    }
    const double height = std::round(static_cast<double>(image.height()) * width / image.width());
    const int pixelHeight = static_cast<int>(std::max(1.0, height));
    QImage result = image.scaled(width, pixelHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (result.isNull()) {
        return std::nullopt;
    }
    return result;
}

void ShotPackage::removeUnreferencedFiles() const {
    std::set<std::string, std::less<>> referenced{document.mainImage.name};
    if (document.globals.background && document.globals.background->fileReference) {
        referenced.insert(document.globals.background->fileReference->name);
    }
    for (const auto& object : document.objects) {
        if (object.image) {
            referenced.insert(object.image->name);
        }
        collectFileNames(JSONTree(object.unknownProperties), referenced);
    }
    for (const auto& unknown : document.unknownObjects) {
        collectFileNames(unknown.json, referenced);
    }
    collectFileNames(JSONTree(document.unknownMembers), referenced);
    collectFileNames(JSONTree(document.globals.unknownMembers), referenced);
    std::error_code error;
    if (fs::is_symlink(filesFolder(), error) || error) {
        return;
    }
    std::vector<fs::path> strays;
    for (fs::directory_iterator it(filesFolder(), error), end; !error && it != end; it.increment(error)) {
        if (!referenced.contains(it->path().filename().string())) {
            strays.push_back(it->path());
        }
    }
    for (const auto& stray : strays) {
        std::error_code ignored;
        fs::remove_all(stray, ignored);
    }
}

}  // namespace tavrin
