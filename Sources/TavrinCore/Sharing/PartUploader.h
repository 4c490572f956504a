#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "TavrinCore/Sharing/CreatedLink.h"
#include "TavrinCore/Sharing/SegmentSink.h"
#include "TavrinCore/Sharing/ShareClient.h"
#include "TavrinCore/Sharing/ShareLimits.h"

namespace tavrin {

// Uploads a video to a share link while it is being exported. The segments written into it are cut into numbered
// parts of partSize bytes that upload two at a time, each to an address asked of the service for that part; a part
// that fails with a passing failure is tried again after the retry delays. Before the first part goes out, the start
// step runs once with the stream's first bytes (the initialization segment and the first media segment). While
// maxBufferedParts parts are queued or uploading, a writer with a further part blocks until one is stored, so the
// export slows to the upload's pace and memory stays bounded.
//
// Made through make() or forLink() and held by shared pointer: its background driver keeps it alive until it ends.
// The owner ends every uploader with finish() or abort().
class PartUploader : public SegmentSink, public std::enable_shared_from_this<PartUploader> {
public:
    static constexpr std::int64_t partSize = 16 * 1024 * 1024;
    static constexpr int maxInFlight = 2;
    static constexpr int maxBufferedParts = 4;
    static std::vector<std::chrono::milliseconds> retryDelays() {
        return {std::chrono::seconds(1), std::chrono::seconds(3), std::chrono::seconds(9)};
    }

    // Runs once, off the writer's thread, with the stream's first bytes; may throw.
    using StartStep = std::function<void(const std::string& head, std::stop_token stop)>;
    // Bytes uploaded (stored parts in full, parts in flight with what they have sent) and bytes written so far. May be
    // called from several threads at once; the first value drops when a part is retried.
    using Progress = std::function<void(std::int64_t uploaded, std::int64_t written)>;

    // An uploader for a link made by the service, with the constants above and linkStart().
    static std::shared_ptr<PartUploader> forLink(const ShareClient& client, const CreatedLink& link, std::int64_t width,
                                                 std::int64_t height, double durationMs, Progress progress);

    // The start step of a link upload: writes the head to "head.mp4" in a new folder "tavrin-link-<UUID>" of the
    // runtime folder, makes "thumbnail.jpg" of its first picture (at most 1080 pixels high), opens the streaming
    // upload with the thumbnail's size and uploads the thumbnail. The folder is removed however the step ends.
    static StartStep linkStart(const ShareClient& client, const CreatedLink& link, std::int64_t width,
                               std::int64_t height, double durationMs);

    // Nothing runs yet. maxBytes is the most that may be written in all.
    static std::shared_ptr<PartUploader> make(const ShareClient& client, std::string id, std::string deleteToken,
                                              std::int64_t partSize, int maxBufferedParts,
                                              std::vector<std::chrono::milliseconds> retryDelays, StartStep start,
                                              Progress progress, std::int64_t maxBytes = ShareLimits::maxBytes);

    ~PartUploader() override;

    // Throws the first failure recorded, ShareError::tooLarge once more than maxBytes were written, or the
    // cancellation of a cancel() that ends a wait for room.
    void write(std::string_view segment, bool isInitialization) override;
    // Sends the rest as the last part, waits for every upload and gives the stored parts by number. Throws the first
    // failure, or StudioError::render("nothing was exported") when nothing was written.
    std::vector<UploadedPart> finish() override;
    // Records a cancellation: later writes and finish() throw ShareCancelled. Uploads go on until abort().
    void cancel() override;
    // Stops the uploads, then deletes the link on the service (once, whatever happens to that request).
    void abort() override;

private:
    struct Part {
        std::int64_t number = 0;
        std::shared_ptr<const std::string> data;
    };

    PartUploader(const ShareClient& client, std::string id, std::string deleteToken, std::int64_t partSize,
                 int maxBufferedParts, std::vector<std::chrono::milliseconds> retryDelays, StartStep start,
                 Progress progress, std::int64_t maxBytes);

    // With the lock held.
    void recordFailure(std::exception_ptr failure);
    void enqueue(std::string bytes);
    void startDriver();
    std::int64_t uploadedBytes() const;
    // Without the lock: records a part's bytes sent so far and reports the progress.
    void report(std::int64_t part, std::int64_t bytes);

    // On the driver's thread.
    std::optional<Part> nextPart(std::stop_token stop);
    std::vector<UploadedPart> uploadAll(std::stop_token stop);
    UploadedPart upload(const Part& part, std::stop_token stop);

    const ShareClient client_;
    const std::string id_;
    const std::string deleteToken_;
    const std::int64_t partSize_;
    const int maxBufferedParts_;
    const std::vector<std::chrono::milliseconds> retryDelays_;
    const StartStep start_;
    const Progress progress_;
    const std::int64_t maxBytes_;

    mutable std::mutex mutex_;
    // Writers wait here for room; woken when a part is stored, a failure is recorded, and by cancel() and abort().
    std::condition_variable_any room_;
    // The driver waits here for parts.
    std::condition_variable_any queued_;
    std::string pending_;
    std::optional<std::string> head_ = std::string();
    std::int64_t nextNumber_ = 1;
    int outstanding_ = 0;
    std::int64_t written_ = 0;
    std::map<std::int64_t, std::int64_t> sent_;
    std::exception_ptr failure_;
    bool deleted_ = false;
    std::deque<Part> queue_;
    bool queueClosed_ = false;
    bool driverStarted_ = false;
    std::stop_source driverStop_;
    std::shared_future<std::vector<UploadedPart>> driverResult_;
    std::thread driverThread_;
};

}  // namespace tavrin
