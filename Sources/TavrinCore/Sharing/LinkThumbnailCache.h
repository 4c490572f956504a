#pragma once

#include <QImage>

#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace tavrin {

// The pictures of the link list: decoded images in memory, JPEG copies on disk (one "<id>.jpg" per link), and a
// download of "thumbnail.jpg" below the link's public address for a picture neither holds. A picture is fetched
// once even when several rows ask at the same moment, and an id that got no picture is not tried again until the
// misses are forgotten. Safe to use from any thread; the slow work runs outside the lock.
class LinkThumbnailCache {
public:
    // A GET of the address: the body and the HTTP status (0 for an answer that is not HTTP). Throws on a transfer
    // failure.
    using Fetch = std::function<std::pair<std::string, long>(const std::string& url)>;

    LinkThumbnailCache(std::filesystem::path directory, int maxPixelHeight, Fetch fetch);

    // $XDG_CACHE_HOME/Tavrin/LinkThumbnails, 160 pixels high, fetched through the shared HTTP session.
    static LinkThumbnailCache& shared();
    // The shared session's plain GET.
    static std::pair<std::string, long> httpFetch(const std::string& url);

    // The picture of a link; none for an id that is not 12 ASCII letters and digits (without touching any cache),
    // and none when it can't be had.
    std::optional<QImage> image(const std::string& id, const std::string& url);
    // Forgets one link's picture in memory and on disk; throws the file system's error when the file can't be
    // deleted (one that doesn't exist included), after the memory entry is gone.
    void remove(const std::string& id);
    // Pictures that failed before are tried again.
    void forgetMisses();

    // Decoded straight to thumbnail size: its longest side at most what keeps it maxPixelHeight high (never
    // enlarged), its orientation applied. None without data or positive dimensions.
    static std::optional<QImage> decode(const std::optional<std::string>& data, int maxPixelHeight);
    // Writes JPEG of quality 0.8, making the folder; failures are ignored.
    static void write(const QImage& image, const std::filesystem::path& file);

    static bool isValidID(const std::string& id);

private:
    std::optional<QImage> load(const std::string& id, const std::string& url) const;

    const std::filesystem::path directory_;
    const int maxPixelHeight_;
    const Fetch fetch_;

    std::mutex mutex_;
    std::map<std::string, QImage> memory_;
    std::set<std::string> misses_;
    std::map<std::string, std::shared_future<std::optional<QImage>>> inFlight_;
};

}  // namespace tavrin
