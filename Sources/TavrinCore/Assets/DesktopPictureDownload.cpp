#include "TavrinCore/Assets/DesktopPictureDownload.h"

#include <archive.h>
#include <archive_entry.h>
#include <curl/curl.h>
#include <openssl/evp.h>

#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

#include "TavrinCore/Assets/DesktopPictureFrames.h"
#include "TavrinCore/Assets/DesktopPictures.h"
#include "TavrinCore/Assets/ImageSource.h"
#include "TavrinCore/Assets/PreparedWallpaper.h"
#include "TavrinCore/Assets/PropertyList.h"
#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Platform/FileBytes.h"
#include "TavrinCore/Platform/FolderListing.h"
#include "TavrinCore/Platform/WebAddress.h"

namespace tavrin {

// ---- catalogue -----------------------------------------------------------------------------------------------

std::map<std::string, DesktopPictureCatalogEntry> DesktopPictureCatalogEntry::parse(std::string_view bytes) {
    std::map<std::string, DesktopPictureCatalogEntry> entries;
    std::map<std::string, std::int64_t> versions;
    const auto list = PropertyList::parse(bytes);
    const auto* assets = list ? list->find("Assets") : nullptr;
    if (assets == nullptr || assets->arrayIf() == nullptr) {
        return entries;
    }
    for (const auto& asset : *assets->arrayIf()) {
        if (asset.dictionaryIf() == nullptr) {
            continue;
        }
        auto text = [&](std::string_view key) -> const std::string* {
            const auto* value = asset.find(key);
            return value ? value->stringIf() : nullptr;
        };
        auto integer = [&](std::string_view key) -> std::int64_t {
            const auto* value = asset.find(key);
            return value && value->integerIf() ? *value->integerIf() : 0;
        };
        const auto* id = text("DesktopPictureID");
        const auto* base = text("__BaseURL");
        const auto* relative = text("__RelativePath");
        const auto* measurement = asset.find("_Measurement");
        if (id == nullptr || base == nullptr || relative == nullptr || measurement == nullptr ||
            measurement->dataIf() == nullptr) {
            continue;
        }
        const QUrl baseURL(QString::fromStdString(*base), QUrl::StrictMode);
        if (!baseURL.isValid() || baseURL.scheme().isEmpty() || baseURL.host().isEmpty()) {
            continue;
        }
        const auto* algorithm = text("_MeasurementAlgorithm");
        if (algorithm != nullptr && *algorithm != "SHA-256") {
            continue;
        }
        std::string url = *base;
        while (!url.empty() && url.back() == '/') {
            url.pop_back();
        }
        std::string_view path = *relative;
        while (!path.empty() && path.front() == '/') {
            path.remove_prefix(1);
        }
        url += "/";
        url += path;
        const std::int64_t version = integer("_ContentVersion");
        if (const auto kept = versions.find(*id); kept != versions.end() && kept->second > version) {
            continue;
        }
        const auto* dynamic = asset.find("isDynamic");
        entries[*id] = DesktopPictureCatalogEntry{*id, url, integer("_DownloadSize"), measurement->dataIf()->bytes,
                                                dynamic && dynamic->boolIf() && *dynamic->boolIf()};
        versions[*id] = version;
    }
    return entries;
}

std::map<std::string, DesktopPictureCatalogEntry> DesktopPictureCatalogEntry::load(const std::filesystem::path& file) {
    const std::optional<std::string> bytes = FileBytes::read(file);
    return bytes ? parse(*bytes) : std::map<std::string, DesktopPictureCatalogEntry>{};
}

// ---- download ------------------------------------------------------------------------------------------------

namespace DesktopPictureDownload {

Failure Failure::unzip(const std::string& reason) {
    return {Kind::unzip, "The download couldn't be unpacked (" + reason + ")."};
}
Failure Failure::http(long status) { return {Kind::http, "The server answered " + std::to_string(status) + "."}; }
Failure Failure::checksum() { return {Kind::checksum, "The downloaded file didn't match the catalogue's checksum."}; }
Failure Failure::noImage() { return {Kind::noImage, "The download didn't contain a picture."}; }
Failure Failure::cancelled() { return {Kind::cancelled, "The download was cancelled."}; }
Failure Failure::network(const std::string& reason) { return {Kind::network, "The download failed: " + reason + "."}; }

namespace {

std::string newName() {
    return "tavrin-wallpaper-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
}

void removeQuietly(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::remove_all(path, error);
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

struct Transfer {
    std::FILE* file = nullptr;
    const Progress* progress = nullptr;
    std::stop_token stop;
    double lastFraction = -1;
    bool writeFailed = false;
};

std::size_t writeData(char* data, std::size_t size, std::size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const std::size_t written = std::fwrite(data, size, count, transfer->file);
    if (written != count) {
        transfer->writeFailed = true;
    }
    return written * size;
}

int transferInfo(void* context, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(context);
    if (transfer->stop.stop_requested()) {
        return 1;
    }
    if (total > 0 && transfer->progress != nullptr && *transfer->progress) {
        const double fraction = static_cast<double>(now) / static_cast<double>(total);
        if (fraction != transfer->lastFraction && now > 0) {
            transfer->lastFraction = fraction;
            (*transfer->progress)(std::clamp(fraction, 0.0, 1.0));
        }
    }
    return 0;
}

void ensureCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::filesystem::path fetch(const std::string& url, const std::filesystem::path& temporaryFolder,
                            const Progress& progress, std::stop_token stop) {
    if (!WebAddress::isAllowed(url)) {
        throw Failure::network("only https addresses can be downloaded");
    }
    ensureCurl();
    const auto archive = temporaryFolder / (newName() + ".zip");
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        throw Failure::network("the transfer could not be started");
    }
    std::FILE* file = std::fopen(archive.c_str(), "wbx");
    if (file == nullptr) {
        throw std::filesystem::filesystem_error("cannot create the download file", archive,
                                                std::error_code(errno, std::generic_category()));
    }
    Transfer transfer{file, &progress, stop};
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "https,http");
    curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, writeData);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, transferInfo);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, errorText);
    const CURLcode code = curl_easy_perform(curl.get());
    const bool closed = std::fclose(file) == 0;
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    try {
        if (code == CURLE_ABORTED_BY_CALLBACK || stop.stop_requested()) {
            throw Failure::cancelled();
        }
        if (code == CURLE_WRITE_ERROR || transfer.writeFailed || !closed) {
            throw std::filesystem::filesystem_error("cannot write the download file", archive,
                                                    std::make_error_code(std::errc::io_error));
        }
        if (code != CURLE_OK) {
            throw Failure::network(errorText[0] != '\0' ? errorText : curl_easy_strerror(code));
        }
        if (status != 0 && (status < 200 || status > 299)) {
            throw Failure::http(status);
        }
    } catch (...) {
        removeQuietly(archive);
        throw;
    }
    return archive;
}

std::string sha256(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        throw std::filesystem::filesystem_error("cannot read", file, std::make_error_code(std::errc::io_error));
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr);
    std::vector<char> buffer(1 << 20);
    while (stream) {
        stream.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (stream.gcount() > 0) {
            EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(stream.gcount()));
        }
    }
    if (stream.bad()) {
        throw std::filesystem::filesystem_error("cannot read", file, std::make_error_code(std::errc::io_error));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    return std::string(reinterpret_cast<const char*>(digest), length);
}

void unzip(const std::filesystem::path& archivePath, const std::filesystem::path& folder) {
    std::unique_ptr<archive, decltype(&archive_read_free)> reader(archive_read_new(), archive_read_free);
    archive_read_support_format_zip(reader.get());
    if (archive_read_open_filename(reader.get(), archivePath.c_str(), 1 << 20) != ARCHIVE_OK) {
        throw Failure::unzip(archive_error_string(reader.get()) ? archive_error_string(reader.get()) : "not an archive");
    }
    std::filesystem::create_directories(folder);
    archive_entry* entry = nullptr;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) {
            break;
        }
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
            throw Failure::unzip(archive_error_string(reader.get()) ? archive_error_string(reader.get()) : "damaged");
        }
        const char* rawName = archive_entry_pathname(entry);
        const std::string name = rawName ? rawName : "";
        const std::filesystem::path relative(name);
        bool escapes = name.empty() || relative.is_absolute() || relative.has_root_name();
        for (const auto& part : relative) {
            escapes = escapes || part == "..";
        }
        const auto type = archive_entry_filetype(entry);
        if (escapes || archive_entry_hardlink(entry) != nullptr || (type != AE_IFREG && type != AE_IFDIR)) {
            throw Failure::unzip("the entry \"" + name + "\" leaves the download folder");
        }
        const auto target = folder / relative.lexically_normal();
        if (type == AE_IFDIR) {
            std::filesystem::create_directories(target);
            continue;
        }
        std::filesystem::create_directories(target.parent_path());
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        for (;;) {
            const la_ssize_t n = archive_read_data(reader.get(), buffer.data(), buffer.size());
            if (n < 0) {
                throw Failure::unzip(archive_error_string(reader.get()) ? archive_error_string(reader.get())
                                                                        : "damaged");
            }
            if (n == 0) {
                break;
            }
            out.write(buffer.data(), n);
        }
        if (!out) {
            throw std::filesystem::filesystem_error("cannot write", target, std::make_error_code(std::errc::io_error));
        }
    }
}

void saveVariants(const ImageSource& source, const std::filesystem::path& mainFile, std::stop_token stop) {
    const auto frames = DesktopPictureFrames::read(source);
    if (frames.count < 2) {
        return;
    }
    for (std::int64_t i = 0; i < frames.count; ++i) {
        if (i == frames.primary) {
            continue;
        }
        if (stop.stop_requested()) {
            throw Failure::cancelled();
        }
        const auto bytes = PreparedWallpaper::shrunk(source, static_cast<int>(i));
        if (!bytes) {
            throw Failure::noImage();
        }
        AtomicFile::write(DesktopPictures::frameFile(mainFile, i), *bytes);
    }
    AtomicFile::write(DesktopPictures::framesFile(mainFile), JSONTree::data(frames.encode(), false));
}

std::filesystem::path download(const DesktopPictureCatalogEntry& entry, const std::filesystem::path& destination,
                               const Progress& progress, std::stop_token stop) {
    // Temporary items live in the destination folder: private to the user and on the same file system.
    std::filesystem::create_directories(destination);
    const auto archivePath = fetch(entry.url, destination, progress, stop);
    std::optional<std::filesystem::path> unpacked;
    struct Cleanup {
        const std::filesystem::path& archive;
        std::optional<std::filesystem::path>& folder;
        ~Cleanup() {
            removeQuietly(archive);
            if (folder) {
                removeQuietly(*folder);
            }
        }
    } cleanup{archivePath, unpacked};

    if (stop.stop_requested()) {
        throw Failure::cancelled();
    }
    if (sha256(archivePath) != entry.sha256) {
        throw Failure::checksum();
    }
    unpacked = destination / ("." + newName());
    unzip(archivePath, *unpacked);

    const auto names = FolderListing::sortedNames(*unpacked / "AssetData");
    const auto picture = std::find_if(names.begin(), names.end(),
                                      [](const std::string& name) { return DesktopPictures::isPicture(name); });
    if (picture == names.end()) {
        throw Failure::noImage();
    }
    const auto pictureFile = *unpacked / "AssetData" / *picture;

    std::string stem = entry.id;
    std::replace(stem.begin(), stem.end(), '/', '-');
    const auto target = destination / stem;
    if (const auto source = ImageSource::open(pictureFile); source && PreparedWallpaper::needsShrinking(*source)) {
        if (const auto jpeg = PreparedWallpaper::shrunk(*source, std::nullopt)) {
            auto saved = target;
            saved += ".jpg";
            AtomicFile::write(saved, *jpeg);
            saveVariants(*source, saved, stop);
            return saved;
        }
    }
    auto saved = target;
    saved += std::filesystem::path(*picture).extension();
    std::error_code ignored;
    std::filesystem::remove(saved, ignored);
    std::filesystem::rename(pictureFile, saved);
    return saved;
}

}  // namespace DesktopPictureDownload

}  // namespace tavrin
