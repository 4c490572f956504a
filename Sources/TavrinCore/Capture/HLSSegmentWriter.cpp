#include "TavrinCore/Capture/HLSSegmentWriter.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>

#include "TavrinCore/Capture/AudioEncoder.h"
#include "TavrinCore/Capture/CaptureLog.h"
#include "TavrinCore/Capture/CapturePixelFormat.h"
#include "TavrinCore/Capture/FragmentMuxer.h"
#include "TavrinCore/Capture/ChannelVideoEncoder.h"
#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Platform/FileDescriptor.h"

extern "C" {
#include <libavutil/imgutils.h>
}

namespace fs = std::filesystem;

namespace tavrin {

namespace {

constexpr std::int64_t videoTimescale = 90000;
constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;

// Nanoseconds (not negative) as ticks of a timescale, to the nearest tick.
std::int64_t ticksOf(std::int64_t ns, std::int64_t timescale) {
    const __int128 scaled = static_cast<__int128>(ns) * timescale + nanosecondsPerSecond / 2;
    return static_cast<std::int64_t>(scaled / nanosecondsPerSecond);
}


// Writes the whole file and flushes it to disk; 0, or the system's error.
int writeSegmentFile(const fs::path& file, std::string_view bytes) {
    FileDescriptor descriptor(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!descriptor) {
        return errno;
    }
    if (!FileDescriptor::writeAll(descriptor.get(), bytes) || ::fdatasync(descriptor.get()) != 0) {
        return errno != 0 ? errno : EIO;
    }
    if (::close(descriptor.release()) != 0) {
        return errno;
    }
    return 0;
}

std::string seconds5(double seconds) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 5);
    return std::string(text, result.ptr);
}

}  // namespace

struct HLSSegmentWriter::Slot {
    ffmpeg::Frame picture = ffmpeg::makeFrame();
    std::vector<std::uint8_t> samples;
    int frameCount = 0;
    int sampleRate = 0;
    int channelCount = 0;
    CaptureSampleFormat sampleFormat = CaptureSampleFormat::float32;
    // The channel time: ticks of the timescale, and for audio also nanoseconds.
    std::int64_t ticks = 0;
    std::int64_t timeNs = 0;
};

// The encoder and muxer of the writer's thread, with the segment under way.
struct HLSSegmentWriter::Output {
    std::unique_ptr<ChannelVideoEncoder> video;
    std::unique_ptr<AudioEncoder> audio;
    std::unique_ptr<FragmentMuxer> muxer;
    ffmpeg::Packet packet = ffmpeg::makePacket();
    // Held back until the next packet gives its duration.
    ffmpeg::Packet pending = ffmpeg::makePacket();
    bool hasPending = false;
    std::int64_t segmentStart = 0;
    std::int64_t segmentTicks = 0;
    bool keyRequested = false;
    // The duration of the channel's last packet when it has none of its own.
    std::int64_t lastDuration = 1;
};

HLSSegmentWriter::HLSSegmentWriter(fs::path directory, std::string baseName, ChannelSettings settings,
                                   double segmentSeconds)
    : directory_(std::move(directory)),
      baseName_(std::move(baseName)),
      settings_(std::move(settings)),
      isVideo_(std::holds_alternative<VideoSettings>(settings_)),
      segmentSeconds_(segmentSeconds),
      timescale_(isVideo_ ? videoTimescale : std::get<AudioSettings>(settings_).sampleRate) {}

HLSSegmentWriter::~HLSSegmentWriter() {
    cancelled_ = true;
    queueChanged_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
    {
        std::lock_guard guard(segmentMutex_);
        closed_ = true;
    }
    segmentQueue_.reset();
}

std::string HLSSegmentWriter::segmentFileName(std::string_view baseName, std::int64_t index, bool initialization) {
    char number[32];
    std::snprintf(number, sizeof number, "%04lld", static_cast<long long>(index));
    return std::string(baseName) + "-" + number + (initialization ? ".mp4" : ".m4s");
}

std::string HLSSegmentWriter::playlistText(std::string_view baseName, const std::vector<Entry>& entries, bool ended) {
    double longest = 0;
    for (const Entry& entry : entries) {
        longest = std::max(longest, entry.seconds);
    }
    const long long target = entries.empty() ? 2 : static_cast<long long>(std::ceil(longest));
    std::string text = "#EXTM3U\n#EXT-X-PLAYLIST-TYPE:VOD\n#EXT-X-TARGETDURATION:" + std::to_string(target) +
                       "\n#EXT-X-VERSION:6\n#EXT-X-MEDIA-SEQUENCE:1\n#EXT-X-INDEPENDENT-SEGMENTS\n#EXT-X-MAP:URI=\"" +
                       segmentFileName(baseName, 0, true) + "\"\n";
    for (const Entry& entry : entries) {
        text += "#EXTINF:" + seconds5(entry.seconds) + ",\n" + entry.fileName + "\n";
    }
    if (ended) {
        text += "#EXT-X-ENDLIST\n";
    }
    return text;
}

bool HLSSegmentWriter::isReady() const {
    const Status status = status_.load();
    if (status == Status::unknown) {
        return true;
    }
    std::lock_guard guard(queueMutex_);
    return status == Status::writing && count_ < slots_.size();
}

HLSSegmentWriter::Counters HLSSegmentWriter::counters() const {
    return {appended_.load(), droppedNotReady_.load(), droppedEarly_.load(), droppedRepeat_.load(),
            failedAppends_.load()};
}

std::vector<HLSSegmentWriter::Entry> HLSSegmentWriter::entries() const {
    std::lock_guard guard(segmentMutex_);
    return entries_;
}

double HLSSegmentWriter::listedSeconds() const {
    std::lock_guard guard(segmentMutex_);
    double total = 0;
    for (const Entry& entry : entries_) {
        total += entry.seconds;
    }
    return total;
}

std::unique_ptr<HLSSegmentWriter::Output> HLSSegmentWriter::openOutput() const {
    auto output = std::make_unique<Output>();
    const AVCodecContext* context = nullptr;
    if (isVideo_) {
        output->video = std::make_unique<ChannelVideoEncoder>(std::get<VideoSettings>(settings_));
        context = output->video->context();
        const int fps = std::max(1, std::get<VideoSettings>(settings_).framesPerSecond);
        output->lastDuration = std::max<std::int64_t>(1, videoTimescale / fps);
    } else {
        output->audio = std::make_unique<AudioEncoder>(std::get<AudioSettings>(settings_));
        context = output->audio->context();
        output->lastDuration = context->frame_size;
    }
    output->muxer = std::make_unique<FragmentMuxer>(context);
    output->segmentTicks = static_cast<std::int64_t>(std::llround(segmentSeconds_ * static_cast<double>(timescale_)));
    return output;
}

void HLSSegmentWriter::logStartFailure(const std::exception& error) {
    if (!startFailureLogged_) {
        startFailureLogged_ = true;
        qCWarning(captureLog, "HLSSegmentWriter %s: writing could not start: %s", baseName_.c_str(), error.what());
    }
}

void HLSSegmentWriter::prepare() {
    std::lock_guard guard(lock_);
    if (started_ || output_) {
        return;
    }
    try {
        output_ = openOutput();
    } catch (const std::exception& error) {
        logStartFailure(error);
    }
}

bool HLSSegmentWriter::startWriting() {
    try {
        if (!output_) {
            output_ = openOutput();
        }
        std::string header = output_->muxer->writeHeader();

        const int depth = isVideo_ ? videoQueueDepth : audioQueueDepth;
        slots_.clear();
        for (int n = 0; n < depth; ++n) {
            slots_.push_back(std::make_unique<Slot>());
        }
        segmentQueue_ = std::make_unique<SerialQueue>("hls-segments");
        status_ = Status::writing;
        deliver(std::move(header), true, 0);
        worker_ = std::thread([this] { run(); });
        return true;
    } catch (const std::exception& error) {
        logStartFailure(error);
        output_.reset();
        return false;
    }
}

HLSSegmentWriter::Slot* HLSSegmentWriter::admit(std::int64_t retimedNs) {
    std::size_t tail = 0;
    {
        std::lock_guard guard(queueMutex_);
        if (count_ >= slots_.size()) {
            ++droppedNotReady_;
            return nullptr;
        }
        tail = (head_ + count_) % slots_.size();
    }
    if (retimedNs < 0) {
        ++droppedEarly_;
        return nullptr;
    }
    const std::int64_t ticks = ticksOf(retimedNs, timescale_);
    const std::int64_t last = lastTicks_.load();
    if (last >= 0 && ticks <= last) {
        ++droppedRepeat_;
        return nullptr;
    }
    if (status_.load() != Status::writing) {
        ++failedAppends_;
        return nullptr;
    }
    Slot* slot = slots_[tail].get();
    slot->ticks = ticks;
    slot->timeNs = retimedNs;
    return slot;
}

void HLSSegmentWriter::commit() {
    {
        std::lock_guard guard(queueMutex_);
        ++count_;
    }
    queueChanged_.notify_all();
}

template <class Fill>
void HLSSegmentWriter::appendSample(std::int64_t retimedNs, Fill fill) {
    std::lock_guard guard(lock_);
    if (!started_) {
        if (!startWriting()) {
            return;
        }
        started_ = true;
    }
    Slot* slot = admit(retimedNs);
    if (slot == nullptr || !fill(*slot)) {
        return;
    }
    commit();
    ++appended_;
    lastTicks_ = slot->ticks;
    if (firstTicks_.load() < 0) {
        firstTicks_ = slot->ticks;
    }
}

void HLSSegmentWriter::append(const CaptureVideoFrame& frame, std::int64_t originNs) {
    if (!isVideo_ || !frame.isValid()) {
        return;
    }
    appendSample(frame.hostTimeNs - originNs, [&](Slot& slot) {
        AVFrame* picture = slot.picture.get();
        const AVPixelFormat format = avPixelFormat(frame.format);
        if (picture->format != format || picture->width != frame.width || picture->height != frame.height ||
            picture->buf[0] == nullptr) {
            av_frame_unref(picture);
            picture->format = format;
            picture->width = frame.width;
            picture->height = frame.height;
            if (av_frame_get_buffer(picture, 0) < 0) {
                av_frame_unref(picture);
                return false;
            }
        } else if (av_frame_make_writable(picture) < 0) {
            return false;
        }
        const std::uint8_t* planes[4] = {frame.planes[0], frame.planes[1], frame.planes[2], nullptr};
        const int strides[4] = {frame.strides[0], frame.strides[1], frame.strides[2], 0};
        av_image_copy(picture->data, picture->linesize, planes, strides, format, frame.width, frame.height);
        return true;
    });
}

void HLSSegmentWriter::append(const CaptureAudioBuffer& buffer, std::int64_t originNs) {
    if (isVideo_ || !buffer.isValid()) {
        return;
    }
    appendSample(buffer.hostTimeNs - originNs, [&](Slot& slot) {
        const std::size_t bytes =
            static_cast<std::size_t>(buffer.frameCount) * static_cast<std::size_t>(buffer.bytesPerFrame());
        try {
            slot.samples.resize(bytes);
        } catch (const std::bad_alloc&) {
            return false;
        }
        std::memcpy(slot.samples.data(), buffer.data, bytes);
        slot.frameCount = buffer.frameCount;
        slot.sampleRate = buffer.sampleRate;
        slot.channelCount = buffer.channelCount;
        slot.sampleFormat = buffer.format;
        return true;
    });
}

void HLSSegmentWriter::run() {
    ::pthread_setname_np(::pthread_self(), "hls-encoder");
    for (;;) {
        Slot* slot = nullptr;
        bool ending = false;
        {
            std::unique_lock guard(queueMutex_);
            queueChanged_.wait(guard, [&] { return count_ > 0 || ending_ || cancelled_; });
            if (cancelled_ || status_.load() != Status::writing) {
                break;
            }
            if (count_ == 0) {
                ending = true;
            } else {
                slot = slots_[head_].get();
            }
        }
        try {
            if (ending) {
                endStream();
                break;
            }
            encode(*slot);
        } catch (const std::exception& error) {
            fail(error.what());
            break;
        }
        {
            std::lock_guard guard(queueMutex_);
            head_ = (head_ + 1) % slots_.size();
            --count_;
        }
        queueChanged_.notify_all();
    }
    // Runs after every segment handed over before it.
    segmentQueue_->async([this] {
        std::lock_guard guard(segmentMutex_);
        Status writing = Status::writing;
        if (!cancelled_) {
            status_.compare_exchange_strong(writing, Status::completed);
        }
        workerDone_ = true;
        finished_.notify_all();
    });
}

void HLSSegmentWriter::encode(Slot& slot) {
    Output& output = *output_;
    if (isVideo_) {
        bool keyframe = false;
        if (output.hasPending && !output.keyRequested && slot.ticks - output.segmentStart >= output.segmentTicks) {
            keyframe = true;
            output.keyRequested = true;
        }
        output.video->send(*slot.picture, slot.ticks, keyframe);
    } else {
        output.audio->send(slot.samples.data(), slot.frameCount, slot.sampleRate, slot.channelCount,
                           slot.sampleFormat, slot.timeNs);
    }
    takePackets();
}

void HLSSegmentWriter::takePackets() {
    Output& output = *output_;
    for (;;) {
        const bool received = isVideo_ ? output.video->receive(output.packet.get())
                                       : output.audio->receive(output.packet.get());
        if (!received) {
            return;
        }
        handlePacket();
    }
}

void HLSSegmentWriter::handlePacket() {
    Output& output = *output_;
    AVPacket* packet = output.packet.get();
    AVPacket* pending = output.pending.get();
    if (!output.hasPending) {
        av_packet_move_ref(pending, packet);
        output.hasPending = true;
        output.segmentStart = pending->dts;
        return;
    }
    pending->duration = std::max<std::int64_t>(1, packet->dts - pending->dts);
    output.muxer->write(pending);
    av_packet_unref(pending);
    const bool syncSample = !isVideo_ || (packet->flags & AV_PKT_FLAG_KEY) != 0;
    if (syncSample && packet->dts - output.segmentStart >= output.segmentTicks) {
        const double seconds = static_cast<double>(packet->dts - output.segmentStart) / static_cast<double>(timescale_);
        deliver(output.muxer->cut(), false, seconds);
        output.segmentStart = packet->dts;
        output.keyRequested = false;
    }
    av_packet_move_ref(pending, packet);
}

void HLSSegmentWriter::endStream() {
    Output& output = *output_;
    if (isVideo_) {
        output.video->sendEnd();
    } else {
        output.audio->sendEnd();
    }
    takePackets();
    if (!output.hasPending) {
        output.muxer->finish();
        return;
    }
    AVPacket* pending = output.pending.get();
    if (pending->duration <= 0 || isVideo_) {
        pending->duration = output.lastDuration;
    }
    const std::int64_t end = pending->dts + pending->duration;
    output.muxer->write(pending);
    av_packet_unref(pending);
    output.hasPending = false;
    const double seconds = static_cast<double>(end - output.segmentStart) / static_cast<double>(timescale_);
    deliver(output.muxer->finish(), false, seconds);
}

void HLSSegmentWriter::deliver(std::string bytes, bool initialization, double seconds) {
    segmentQueue_->async([this, bytes = std::move(bytes), initialization, seconds] {
        store(bytes, initialization, seconds);
    });
}

void HLSSegmentWriter::store(const std::string& bytes, bool initialization, double seconds) {
    std::string name;
    {
        std::lock_guard guard(segmentMutex_);
        if (closed_ || failed_) {
            return;
        }
        name = segmentFileName(baseName_, segmentIndex_, initialization);
    }
    const fs::path file = directory_ / name;
    if (const int error = writeSegmentFile(file, bytes); error != 0) {
        ::unlink(file.c_str());
        fail("couldn’t write " + name + ": " + std::strerror(error));
        return;
    }
    {
        std::lock_guard guard(segmentMutex_);
        if (closed_) {
            return;
        }
        if (!initialization) {
            entries_.push_back({name, seconds});
        }
        ++segmentIndex_;
        writePlaylistLocked();
    }
    if (segmentHandler_) {
        segmentHandler_();
    }
}

void HLSSegmentWriter::writePlaylistLocked() {
    const std::string text = playlistText(baseName_, entries_, status_.load() == Status::completed);
    try {
        AtomicFile::write(directory_ / playlistName(), text);
    } catch (const std::exception& error) {
        qCWarning(captureLog, "HLSSegmentWriter %s: the playlist could not be written: %s", baseName_.c_str(),
                  error.what());
    }
}

void HLSSegmentWriter::fail(const std::string& reason) {
    {
        std::lock_guard guard(segmentMutex_);
        failed_ = true;
        if (error_.empty()) {
            error_ = reason;
        }
    }
    status_ = Status::failed;
    queueChanged_.notify_all();
    qCWarning(captureLog, "HLSSegmentWriter %s: %s", baseName_.c_str(), reason.c_str());
    std::call_once(failureReported_, [&] {
        if (failureHandler_) {
            failureHandler_(reason);
        }
    });
}

void HLSSegmentWriter::finish(double timeoutSeconds) {
    {
        std::lock_guard guard(lock_);
        if (!started_) {
            return;
        }
    }
    const Counters counts = counters();
    const auto secondsOf = [&](std::int64_t ticks) {
        return ticks < 0 ? -1.0 : static_cast<double>(ticks) / static_cast<double>(timescale_);
    };
    std::string error;
    {
        std::lock_guard guard(segmentMutex_);
        error = error_;
    }
    qCInfo(captureLog,
           "HLSSegmentWriter %s: finishing; appended %lld (%.3f–%.3f s), not ready %lld, early %lld, repeated %lld, "
           "failed %lld, status %d %s",
           baseName_.c_str(), static_cast<long long>(counts.appended), secondsOf(firstTicks_.load()),
           secondsOf(lastTicks_.load()), static_cast<long long>(counts.droppedNotReady),
           static_cast<long long>(counts.droppedEarly), static_cast<long long>(counts.droppedRepeat),
           static_cast<long long>(counts.failedAppends), static_cast<int>(status_.load()), error.c_str());
    {
        std::lock_guard guard(queueMutex_);
        ending_ = true;
    }
    queueChanged_.notify_all();

    const auto timeout = std::chrono::duration<double>(std::max(0.0, timeoutSeconds));
    bool done = false;
    {
        std::unique_lock guard(segmentMutex_);
        done = finished_.wait_for(guard, timeout, [&] { return workerDone_; });
    }
    if (!done) {
        qCWarning(captureLog, "HLSSegmentWriter %s: finishWriting timed out after %.0fs; cancelling", baseName_.c_str(),
                  timeoutSeconds);
        cancelled_ = true;
        status_ = Status::cancelled;
        queueChanged_.notify_all();
    }
    {
        std::lock_guard guard(segmentMutex_);
        closed_ = true;
        writePlaylistLocked();
    }
    if (done && worker_.joinable()) {
        worker_.join();
    }
}

}  // namespace tavrin
