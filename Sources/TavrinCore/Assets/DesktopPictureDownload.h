#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>

#include "TavrinCore/Foundation/TavrinError.h"

namespace tavrin {

class ImageSource;

// One downloadable desktop picture of the wallpaper catalogue: a property list (binary or XML) whose "Assets"
// array lists "DesktopPictureID", "__BaseURL", "__RelativePath", "_Measurement" (the archive's SHA-256),
// "_MeasurementAlgorithm" (absent or "SHA-256"), "_DownloadSize", "_ContentVersion" and "isDynamic".
struct DesktopPictureCatalogEntry {
    std::string id;
    std::string url;
    std::int64_t size = 0;
    std::string sha256;  // 32 bytes
    bool isDynamic = false;

    bool operator==(const DesktopPictureCatalogEntry&) const = default;

    // Entries by picture id; empty when the file is missing or not a catalogue. Of repeated ids the highest
    // content version wins, and the later entry among equal versions.
    static std::map<std::string, DesktopPictureCatalogEntry> load(const std::filesystem::path& file);
    static std::map<std::string, DesktopPictureCatalogEntry> parse(std::string_view bytes);
};

// Downloads a catalogue picture's zip archive, checks its digest, unpacks it and stores the picture (shrunk,
// with its frames and their side file, when it is large or dynamic) in a destination folder.
namespace DesktopPictureDownload {

class Failure : public TavrinError {
public:
    enum class Kind { unzip, http, checksum, noImage, cancelled, network };
    Failure(Kind kind, std::string message) : TavrinError(std::move(message)), kind_(kind) {}
    Kind kind() const noexcept { return kind_; }

    static Failure unzip(const std::string& reason);
    static Failure http(long status);
    static Failure checksum();
    static Failure noImage();
    static Failure cancelled();
    static Failure network(const std::string& reason);

private:
    Kind kind_;
};

using Progress = std::function<void(double fraction01)>;

// The saved main picture file. Throws Failure, or std::filesystem::filesystem_error when saving fails.
// Only addresses that WebAddress allows are fetched. Temporary items live in the
// destination folder and are removed on every way out.
std::filesystem::path download(const DesktopPictureCatalogEntry& entry, const std::filesystem::path& destination,
                               const Progress& progress, std::stop_token stop = {});

// Steps, exposed for tests.
std::filesystem::path fetch(const std::string& url, const std::filesystem::path& temporaryFolder,
                            const Progress& progress, std::stop_token stop);
std::string sha256(const std::filesystem::path& file);
void unzip(const std::filesystem::path& archive, const std::filesystem::path& folder);
void saveVariants(const ImageSource& source, const std::filesystem::path& mainFile, std::stop_token stop);

}  // namespace DesktopPictureDownload

}  // namespace tavrin
