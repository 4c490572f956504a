#include "TavrinCore/Sharing/LinkThumbnailCache.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <system_error>

#include "TavrinCore/Platform/FileBytes.h"
#include "TavrinCore/Platform/FileSystem.h"
#include "TavrinCore/Platform/UserFolders.h"
#include "TavrinCore/Platform/WebAddress.h"
#include "TavrinCore/Sharing/HTTPSession.h"

namespace tavrin {

namespace {

constexpr int jpegQuality = 80;

}  // namespace

LinkThumbnailCache::LinkThumbnailCache(std::filesystem::path directory, int maxPixelHeight, Fetch fetch)
    : directory_(std::move(directory)), maxPixelHeight_(maxPixelHeight), fetch_(std::move(fetch)) {}

LinkThumbnailCache& LinkThumbnailCache::shared() {
    static LinkThumbnailCache cache(UserFolders::caches() / "LinkThumbnails", 160, &LinkThumbnailCache::httpFetch);
    return cache;
}

std::pair<std::string, long> LinkThumbnailCache::httpFetch(const std::string& url) {
    HTTPRequest request;
    request.url = url;
    request.timeoutSeconds = 60;
    HTTPResponse response = HTTPSession::shared().perform(request);
    return {std::move(response.body), response.status};
}

bool LinkThumbnailCache::isValidID(const std::string& id) {
    return id.size() == 12 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}

std::optional<QImage> LinkThumbnailCache::image(const std::string& id, const std::string& url) {
    if (!isValidID(id)) {
        return std::nullopt;
    }
    std::promise<std::optional<QImage>> promise;
    {
        std::unique_lock lock(mutex_);
        if (const auto found = memory_.find(id); found != memory_.end()) {
            return found->second;
        }
        if (misses_.count(id) > 0) {
            return std::nullopt;
        }
        if (const auto running = inFlight_.find(id); running != inFlight_.end()) {
            const auto result = running->second;
            lock.unlock();
            return result.get();
        }
        inFlight_.emplace(id, promise.get_future().share());
    }
    std::optional<QImage> result;
    try {
        result = load(id, url);
    } catch (...) {
        // Whatever went wrong, the waiters get their answer and the id is not left in flight.
    }
    {
        std::lock_guard lock(mutex_);
        inFlight_.erase(id);
        if (result) {
            memory_[id] = *result;
        } else {
            misses_.insert(id);
        }
    }
    promise.set_value(result);
    return result;
}

std::optional<QImage> LinkThumbnailCache::load(const std::string& id, const std::string& url) const {
    const auto file = directory_ / (id + ".jpg");
    if (auto stored = decode(FileBytes::read(file), maxPixelHeight_)) {
        return stored;
    }
    std::pair<std::string, long> fetched;
    try {
        fetched = fetch_(WebAddress::appendingPath(url, "thumbnail.jpg"));
    } catch (...) {
        return std::nullopt;
    }
    if (fetched.second != 200) {
        return std::nullopt;
    }
    auto picture = decode(std::move(fetched.first), maxPixelHeight_);
    if (picture) {
        write(*picture, file);
    }
    return picture;
}

void LinkThumbnailCache::remove(const std::string& id) {
    {
        std::lock_guard lock(mutex_);
        memory_.erase(id);
        misses_.erase(id);
    }
    if (!isValidID(id)) {
        return;
    }
    const auto file = directory_ / (id + ".jpg");
    std::error_code error;
    if (!std::filesystem::remove(file, error)) {
        throw FileSystemError("delete", file, error ? error : std::make_error_code(std::errc::no_such_file_or_directory));
    }
}

void LinkThumbnailCache::forgetMisses() {
    std::lock_guard lock(mutex_);
    misses_.clear();
}

std::optional<QImage> LinkThumbnailCache::decode(const std::optional<std::string>& data, int maxPixelHeight) {
    if (!data || data->empty()) {
        return std::nullopt;
    }
    QByteArray bytes = QByteArray::fromRawData(data->data(), static_cast<qsizetype>(data->size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0) {
        return std::nullopt;
    }
    const int limit = std::max(1, size.height() >= size.width()
                                      ? maxPixelHeight
                                      : static_cast<int>(std::lround(static_cast<double>(size.width()) * maxPixelHeight /
                                                                     size.height())));
    const int longest = std::max(size.width(), size.height());
    if (longest > limit) {
        const double scale = static_cast<double>(limit) / longest;
        reader.setScaledSize(QSize(std::max(1, static_cast<int>(std::lround(size.width() * scale))),
                                   std::max(1, static_cast<int>(std::lround(size.height() * scale)))));
    }
    QImage picture = reader.read();
    if (picture.isNull()) {
        return std::nullopt;
    }
    return picture;
}

void LinkThumbnailCache::write(const QImage& image, const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    QImageWriter writer(QString::fromStdString(file.string()), "jpeg");
    writer.setQuality(jpegQuality);
    writer.write(image);
}

}  // namespace tavrin
