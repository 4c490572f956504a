#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "TavrinCore/Capture/CaptureSource.h"
#include "TavrinCore/Capture/ChannelSettings.h"
#include "TavrinCore/Media/FFmpegHandles.h"
#include "TavrinCore/Platform/SerialQueue.h"

namespace tavrin {

class AudioEncoder;
class FragmentMuxer;
class ChannelVideoEncoder;

// Writes one channel of a take as fragmented-MP4 HLS: an initialisation segment "<base>-0000.mp4", media
// segments "<base>-0001.m4s", ... of about `segmentSeconds` each, and the playlist "<base>.m3u8" listing them,
// rewritten atomically after every segment, so that a take cut off at any moment leaves every complete segment
// listed and playable. Samples are appended from the capture threads; they are encoded and muxed on the
// writer's own thread, and each segment is handed to its segment queue, which stores the file and then the
// playlist. A segment that can't be stored is not listed: the channel stops there and reports the failure.
class HLSSegmentWriter {
public:
    // The writer's state, numbered as it is logged.
    enum class Status { unknown = 0, writing = 1, completed = 2, failed = 3, cancelled = 4 };

    struct Entry {
        std::string fileName;
        double seconds = 0;

        bool operator==(const Entry&) const = default;
    };

    struct Counters {
        std::int64_t appended = 0;
        std::int64_t droppedNotReady = 0;
        std::int64_t droppedEarly = 0;
        std::int64_t droppedRepeat = 0;
        std::int64_t failedAppends = 0;
    };

    // Told, once and from a thread of the writer, when the channel can't go on; the text says why.
    using FailureHandler = std::function<void(const std::string& reason)>;
    // Told from the segment queue after every segment that was stored and listed.
    using SegmentHandler = std::function<void()>;

    // Video channels take at most this many pictures waiting to be encoded; more are dropped as not ready.
    static constexpr int videoQueueDepth = 8;
    static constexpr int audioQueueDepth = 64;

    // Nothing starts here: the encoder opens with prepare() or the first sample.
    HLSSegmentWriter(std::filesystem::path directory, std::string baseName, ChannelSettings settings,
                     double segmentSeconds);
    ~HLSSegmentWriter();
    HLSSegmentWriter(const HLSSegmentWriter&) = delete;
    HLSSegmentWriter& operator=(const HLSSegmentWriter&) = delete;

    // Opens the encoder ahead of the first sample, so that the first sample does not wait for it on the capture
    // thread. Writes nothing; when the encoder does not open, the first sample tries again.
    void prepare();

    // Set before the first sample.
    void setFailureHandler(FailureHandler handler) { failureHandler_ = std::move(handler); }
    void setSegmentHandler(SegmentHandler handler) { segmentHandler_ = std::move(handler); }

    // Appends a sample whose time less `originNs` is its time in the channel (host times in nanoseconds).
    // Samples before the origin, at or before the last appended time, or that find the queue full are dropped
    // and counted. Safe from any thread.
    void append(const CaptureVideoFrame& frame, std::int64_t originNs);
    void append(const CaptureAudioBuffer& buffer, std::int64_t originNs);

    // Ends the channel: waits up to `timeoutSeconds` for the last segment, else cancels the writing, then
    // rewrites the playlist, with its end marker only when the writing completed. Nothing happens when writing
    // never started. Called once the channel's sources have stopped.
    void finish(double timeoutSeconds);

    // True before writing starts; afterwards whether a sample would find room.
    bool isReady() const;
    Status status() const { return status_.load(); }
    Counters counters() const;
    bool isVideo() const { return isVideo_; }
    const std::filesystem::path& directory() const { return directory_; }
    const std::string& baseName() const { return baseName_; }
    std::string playlistName() const { return baseName_ + ".m3u8"; }
    // The media segments listed so far.
    std::vector<Entry> entries() const;
    // The length of the listed media segments, in seconds.
    double listedSeconds() const;

    // "<base>-<index, at least four digits>.<mp4 for the initialisation segment, else m4s>".
    static std::string segmentFileName(std::string_view baseName, std::int64_t index, bool initialization);
    // The playlist of an initialisation segment and media segments, with the end marker when `ended`.
    static std::string playlistText(std::string_view baseName, const std::vector<Entry>& entries, bool ended);

private:
    struct Slot;
    struct Output;

    std::unique_ptr<Output> openOutput() const;
    void logStartFailure(const std::exception& error);
    bool startWriting();
    // Takes the next free slot for a sample at a channel time; null, counting why, when the sample is dropped.
    Slot* admit(std::int64_t retimedNs);
    void commit();
    // Starts writing when it has not started, admits the sample and, when `fill` copies it into its slot, hands
    // it to the encoder.
    template <class Fill>
    void appendSample(std::int64_t retimedNs, Fill fill);
    void run();
    void encode(Slot& slot);
    void takePackets();
    void handlePacket();
    void endStream();
    void deliver(std::string bytes, bool initialization, double seconds);
    void store(const std::string& bytes, bool initialization, double seconds);
    void writePlaylistLocked();
    void fail(const std::string& reason);

    const std::filesystem::path directory_;
    const std::string baseName_;
    const ChannelSettings settings_;
    const bool isVideo_;
    const double segmentSeconds_;
    // Ticks per second of the channel's times: 90000 for video, the sample rate for audio.
    const std::int64_t timescale_;
    FailureHandler failureHandler_;
    SegmentHandler segmentHandler_;

    // Guards appends and the start.
    std::mutex lock_;
    bool started_ = false;
    bool startFailureLogged_ = false;
    std::atomic<Status> status_{Status::unknown};
    std::atomic<std::int64_t> appended_{0};
    std::atomic<std::int64_t> droppedNotReady_{0};
    std::atomic<std::int64_t> droppedEarly_{0};
    std::atomic<std::int64_t> droppedRepeat_{0};
    std::atomic<std::int64_t> failedAppends_{0};
    std::atomic<std::int64_t> firstTicks_{-1};
    std::atomic<std::int64_t> lastTicks_{-1};

    // The samples waiting for the encoder: a ring of slots, guarded by queueMutex_.
    std::vector<std::unique_ptr<Slot>> slots_;
    mutable std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    bool ending_ = false;
    std::atomic<bool> cancelled_{false};

    // Owned by the writer's thread once it runs.
    std::unique_ptr<Output> output_;
    std::thread worker_;

    // Segment numbering, the listed entries and the playlist, guarded by segmentMutex_.
    mutable std::mutex segmentMutex_;
    std::int64_t segmentIndex_ = 0;
    std::vector<Entry> entries_;
    bool closed_ = false;
    bool failed_ = false;
    std::string error_;
    std::condition_variable finished_;
    bool workerDone_ = false;
    std::once_flag failureReported_;
    std::unique_ptr<SerialQueue> segmentQueue_;
};

}  // namespace tavrin
