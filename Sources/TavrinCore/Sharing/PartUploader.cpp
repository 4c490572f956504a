#include "TavrinCore/Sharing/PartUploader.h"

#include <algorithm>
#include <system_error>

#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Foundation/UUID.h"
#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Platform/RuntimeDirectory.h"
#include "TavrinCore/Sharing/ShareThumbnail.h"
#include "TavrinCore/Sharing/TaskGroup.h"

namespace tavrin {

namespace {

constexpr int thumbnailMaxHeight = 1080;

bool isPassing(const ShareError& error) {
    switch (error.errorCase()) {
    case ShareError::Case::offline:
    case ShareError::Case::emailUnavailable:
        return true;
    case ShareError::Case::server:
        return error.code() == 0 || error.code() >= 500;
    default:
        return false;
    }
}

}  // namespace

std::shared_ptr<PartUploader> PartUploader::make(const ShareClient& client, std::string id, std::string deleteToken,
                                                 std::int64_t partSize, int maxBufferedParts,
                                                 std::vector<std::chrono::milliseconds> retryDelays, StartStep start,
                                                 Progress progress, std::int64_t maxBytes) {
    return std::shared_ptr<PartUploader>(new PartUploader(client, std::move(id), std::move(deleteToken), partSize,
                                                          maxBufferedParts, std::move(retryDelays), std::move(start),
                                                          std::move(progress), maxBytes));
}

std::shared_ptr<PartUploader> PartUploader::forLink(const ShareClient& client, const CreatedLink& link,
                                                    std::int64_t width, std::int64_t height, double durationMs,
                                                    Progress progress) {
    return make(client, link.id, link.deleteToken, partSize, maxBufferedParts, retryDelays(),
                linkStart(client, link, width, height, durationMs), std::move(progress));
}

PartUploader::StartStep PartUploader::linkStart(const ShareClient& client, const CreatedLink& link,
                                                std::int64_t width, std::int64_t height, double durationMs) {
    return [client, link, width, height, durationMs](const std::string& head, std::stop_token stop) {
        const auto folder = RuntimeDirectory::path() / ("tavrin-link-" + UUID::random().string());
        std::filesystem::create_directories(folder);
        struct Remover {
            std::filesystem::path folder;
            ~Remover() {
                std::error_code ignored;
                std::filesystem::remove_all(folder, ignored);
            }
        } remover{folder};
        const auto movie = folder / "head.mp4";
        const auto thumbnail = folder / "thumbnail.jpg";
        AtomicFile::write(movie, head);
        ShareThumbnail::make(movie, thumbnail, thumbnailMaxHeight);
        std::error_code sizeError;
        const auto size = std::filesystem::file_size(thumbnail, sizeError);
        const StreamingUpload upload = client.requestStreamingUpload(
            link.id, link.deleteToken, width, height, durationMs, sizeError ? 0 : static_cast<std::int64_t>(size), stop);
        client.uploadFile(thumbnail, upload.thumbnailUploadUrl, "image/jpeg", [](double) {}, stop);
    };
}

PartUploader::PartUploader(const ShareClient& client, std::string id, std::string deleteToken, std::int64_t partSize,
                           int maxBufferedParts, std::vector<std::chrono::milliseconds> retryDelays, StartStep start,
                           Progress progress, std::int64_t maxBytes)
    : client_(client),
      id_(std::move(id)),
      deleteToken_(std::move(deleteToken)),
      partSize_(std::max<std::int64_t>(partSize, 1)),
      maxBufferedParts_(std::max(maxBufferedParts, 1)),
      retryDelays_(std::move(retryDelays)),
      start_(std::move(start)),
      progress_(std::move(progress)),
      maxBytes_(maxBytes) {}

PartUploader::~PartUploader() {
    driverStop_.request_stop();
    if (driverThread_.joinable()) {
        // The driver holds the uploader, so the last owner may be the driver itself, on its way out.
        if (driverThread_.get_id() == std::this_thread::get_id()) {
            driverThread_.detach();
        } else {
            driverThread_.join();
        }
    }
}

// ---- the writer's side ----

void PartUploader::write(std::string_view segment, bool isInitialization) {
    std::unique_lock lock(mutex_);
    if (failure_) {
        std::rethrow_exception(failure_);
    }
    written_ += static_cast<std::int64_t>(segment.size());
    if (written_ > maxBytes_) {
        recordFailure(std::make_exception_ptr(ShareError::tooLarge()));
        throw ShareError::tooLarge();
    }
    if (head_) {
        head_->append(segment);
        if (!isInitialization) {
            startDriver();
        }
    }
    pending_.append(segment);
    while (static_cast<std::int64_t>(pending_.size()) >= partSize_) {
        if (failure_) {
            std::rethrow_exception(failure_);
        }
        if (outstanding_ < maxBufferedParts_) {
            std::string part = pending_.substr(0, static_cast<std::size_t>(partSize_));
            pending_.erase(0, static_cast<std::size_t>(partSize_));
            enqueue(std::move(part));
            continue;
        }
        room_.wait(lock);
    }
}

std::vector<UploadedPart> PartUploader::finish() {
    std::unique_lock lock(mutex_);
    if (failure_) {
        std::rethrow_exception(failure_);
    }
    if (written_ == 0) {
        throw StudioError::render("nothing was exported");
    }
    if (!pending_.empty() || nextNumber_ == 1) {
        enqueue(std::move(pending_));
    }
    pending_.clear();
    if (head_) {
        startDriver();
    }
    queueClosed_ = true;
    queued_.notify_all();
    const auto result = driverResult_;
    lock.unlock();

    std::vector<UploadedPart> parts;
    try {
        parts = result.get();
    } catch (...) {
        // The failure recorded first, which may be a cancellation that came before the driver's own error.
        lock.lock();
        const std::exception_ptr first = failure_ ? failure_ : std::current_exception();
        lock.unlock();
        std::rethrow_exception(first);
    }
    lock.lock();
    const std::int64_t written = written_;
    lock.unlock();
    if (progress_) {
        progress_(written, written);
    }
    return parts;
}

void PartUploader::cancel() {
    std::lock_guard lock(mutex_);
    recordFailure(std::make_exception_ptr(ShareCancelled()));
}

void PartUploader::abort() {
    bool shouldDelete = false;
    bool started = false;
    std::shared_future<std::vector<UploadedPart>> result;
    {
        std::lock_guard lock(mutex_);
        recordFailure(std::make_exception_ptr(ShareCancelled()));
        queueClosed_ = true;
        queued_.notify_all();
        started = driverStarted_;
        result = driverResult_;
        shouldDelete = !deleted_;
        deleted_ = true;
    }
    if (started) {
        driverStop_.request_stop();
        result.wait();
    }
    if (shouldDelete) {
        try {
            client_.deleteLink(id_, deleteToken_);
        } catch (...) {
            // The link stays on the service until it expires.
        }
    }
}

void PartUploader::recordFailure(std::exception_ptr failure) {
    if (!failure_) {
        failure_ = std::move(failure);
    }
    room_.notify_all();
}

void PartUploader::enqueue(std::string bytes) {
    queue_.push_back(Part{nextNumber_++, std::make_shared<const std::string>(std::move(bytes))});
    ++outstanding_;
    queued_.notify_all();
}

void PartUploader::startDriver() {
    if (!head_ || driverStarted_) {
        return;
    }
    std::string head = std::move(*head_);
    head_.reset();
    driverStarted_ = true;
    std::promise<std::vector<UploadedPart>> promise;
    driverResult_ = promise.get_future().share();
    driverThread_ = std::thread([self = shared_from_this(), head = std::move(head), promise = std::move(promise),
                                 stop = driverStop_.get_token()]() mutable {
        try {
            self->start_(head, stop);
            promise.set_value(self->uploadAll(stop));
        } catch (...) {
            {
                std::lock_guard lock(self->mutex_);
                self->recordFailure(std::current_exception());
            }
            promise.set_exception(std::current_exception());
        }
    });
}

std::int64_t PartUploader::uploadedBytes() const {
    std::int64_t sum = 0;
    for (const auto& [number, bytes] : sent_) {
        sum += bytes;
    }
    return sum;
}

// ---- the driver's side ----

std::optional<PartUploader::Part> PartUploader::nextPart(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    queued_.wait(lock, stop, [&] { return !queue_.empty() || queueClosed_; });
    if (stop.stop_requested() || queue_.empty()) {
        return std::nullopt;
    }
    Part part = std::move(queue_.front());
    queue_.pop_front();
    return part;
}

std::vector<UploadedPart> PartUploader::uploadAll(std::stop_token stop) {
    std::vector<UploadedPart> results;
    {
        TaskGroup<UploadedPart> group(stop);
        int inFlight = 0;
        while (auto part = nextPart(stop)) {
            if (inFlight == maxInFlight) {
                results.push_back(*group.next());
            } else {
                ++inFlight;
            }
            if (stop.stop_requested()) {
                throw ShareCancelled();
            }
            group.start([this, part = std::move(*part)](std::stop_token partStop) { return upload(part, partStop); });
        }
        while (auto part = group.next()) {
            results.push_back(std::move(*part));
        }
    }
    if (stop.stop_requested()) {
        throw ShareCancelled();
    }
    std::sort(results.begin(), results.end(),
              [](const UploadedPart& a, const UploadedPart& b) { return a.partNumber < b.partNumber; });
    return results;
}

UploadedPart PartUploader::upload(const Part& part, std::stop_token stop) {
    const std::int64_t n = part.number;
    for (std::size_t attempt = 0;; ++attempt) {
        try {
            const auto addresses = client_.requestParts(id_, deleteToken_, {n}, (n - 1) * partSize_, stop);
            const auto address = std::find_if(addresses.begin(), addresses.end(),
                                              [&](const UploadPart& entry) { return entry.partNumber == n; });
            if (address == addresses.end()) {
                throw ShareError::server(200);
            }
            const std::string etag =
                client_.putPart(part.data, address->url, [&](std::int64_t bytes) { report(n, bytes); }, stop);
            std::int64_t uploaded = 0;
            std::int64_t written = 0;
            {
                std::lock_guard lock(mutex_);
                --outstanding_;
                sent_[n] = static_cast<std::int64_t>(part.data->size());
                room_.notify_all();
                uploaded = uploadedBytes();
                written = written_;
            }
            if (progress_) {
                progress_(uploaded, written);
            }
            return UploadedPart{n, etag};
        } catch (const ShareError& error) {
            if (attempt >= retryDelays_.size() || !isPassing(error)) {
                std::lock_guard lock(mutex_);
                recordFailure(std::current_exception());
                throw;
            }
        } catch (...) {
            std::lock_guard lock(mutex_);
            recordFailure(std::current_exception());
            throw;
        }
        report(n, 0);
        if (!waitUnlessStopped(retryDelays_[attempt], stop)) {
            throw ShareCancelled();
        }
    }
}

void PartUploader::report(std::int64_t part, std::int64_t bytes) {
    std::int64_t uploaded = 0;
    std::int64_t written = 0;
    {
        std::lock_guard lock(mutex_);
        sent_[part] = bytes;
        uploaded = uploadedBytes();
        written = written_;
    }
    if (progress_) {
        progress_(uploaded, written);
    }
}

}  // namespace tavrin
