#include "Support/SyntheticCapture.h"

#include <time.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

#include "Support/MovieBuilder.h"

namespace tavrin::testing {

IndexPictures::IndexPictures(int width, int height, CapturePixelFormat format)
    : width_(width), height_(height), format_(format) {
    const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    switch (format) {
        case CapturePixelFormat::nv12:
            planes_[0].resize(size);
            planes_[1].assign(size / 2, 128);
            break;
        case CapturePixelFormat::yuv420p:
            planes_[0].resize(size);
            planes_[1].assign(size / 4, 128);
            planes_[2].assign(size / 4, 128);
            break;
        case CapturePixelFormat::bgra:
            planes_[0].resize(size * 4);
            luma_.resize(size);
            break;
    }
}

CaptureVideoFrame IndexPictures::frame(int index, std::int64_t hostTimeNs, std::optional<CaptureFrameStatus> status) {
    CaptureVideoFrame frame;
    frame.hostTimeNs = hostTimeNs;
    frame.status = status;
    frame.width = width_;
    frame.height = height_;
    frame.format = format_;
    if (format_ == CapturePixelFormat::bgra) {
        drawFrameIndex(luma_.data(), width_, width_, height_, index);
        for (std::size_t n = 0; n < luma_.size(); ++n) {
            const std::uint8_t value = luma_[n] > 128 ? 255 : 0;
            std::memset(&planes_[0][n * 4], value, 3);
            planes_[0][n * 4 + 3] = 255;
        }
        frame.planes[0] = planes_[0].data();
        frame.strides[0] = width_ * 4;
        return frame;
    }
    drawFrameIndex(planes_[0].data(), width_, width_, height_, index);
    frame.planes[0] = planes_[0].data();
    frame.strides[0] = width_;
    frame.planes[1] = planes_[1].data();
    frame.strides[1] = format_ == CapturePixelFormat::nv12 ? width_ : width_ / 2;
    if (format_ == CapturePixelFormat::yuv420p) {
        frame.planes[2] = planes_[2].data();
        frame.strides[2] = width_ / 2;
    }
    return frame;
}

CaptureAudioBuffer ToneBursts::buffer(std::int64_t hostTimeNs, int frames, std::vector<float>& samples) const {
    samples.assign(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channelCount), 0.0f);
    for (int n = 0; n < frames; ++n) {
        const double t = static_cast<double>(hostTimeNs - startNs) / 1e9 + static_cast<double>(n) / 48000;
        const double inSecond = t - std::floor(t);
        const float value = t >= 0 && inSecond < onSeconds
                                ? static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * t))
                                : 0.0f;
        for (int channel = 0; channel < channelCount; ++channel) {
            samples[static_cast<std::size_t>(n * channelCount + channel)] = value;
        }
    }
    CaptureAudioBuffer buffer;
    buffer.hostTimeNs = hostTimeNs;
    buffer.sampleRate = 48000;
    buffer.channelCount = channelCount;
    buffer.format = CaptureSampleFormat::float32;
    buffer.data = samples.data();
    buffer.frameCount = frames;
    return buffer;
}

void ScriptedSource::start(CaptureOutput& output) {
    std::lock_guard guard(mutex_);
    output_ = &output;
}

void ScriptedSource::stop() {
    std::lock_guard guard(mutex_);
    output_ = nullptr;
}

void ScriptedSource::deliver(const CaptureVideoFrame& frame) {
    std::lock_guard guard(mutex_);
    if (output_ != nullptr) {
        output_->captureDidOutputVideo(frame);
    }
}

void ScriptedSource::deliver(CaptureOutputType type, const CaptureAudioBuffer& buffer) {
    std::lock_guard guard(mutex_);
    if (output_ != nullptr) {
        output_->captureDidOutputAudio(type, buffer);
    }
}

void ScriptedSource::stopWithError(const std::string& reason) {
    CaptureOutput* output = nullptr;
    {
        std::lock_guard guard(mutex_);
        output = std::exchange(output_, nullptr);
    }
    if (output != nullptr) {
        output->captureDidStop(reason);
    }
}

LiveSyntheticSource::LiveSyntheticSource(int width, int height, int framesPerSecond, bool withMicrophone)
    : width_(width), height_(height), framesPerSecond_(framesPerSecond), withMicrophone_(withMicrophone) {}

LiveSyntheticSource::~LiveSyntheticSource() {
    stop();
}

void LiveSyntheticSource::start(CaptureOutput& output) {
    if (thread_.joinable()) {
        throw std::logic_error("the source runs already");
    }
    stopping_ = false;
    thread_ = std::thread([this, &output] { run(output); });
}

void LiveSyntheticSource::stop() {
    stopping_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
}

void LiveSyntheticSource::run(CaptureOutput& output) {
    IndexPictures pictures(width_, height_);
    const std::int64_t start = HostClock::monotonicNowNs();
    const ToneBursts tone{start, 440, 0.4, 1.0, 1};
    const std::int64_t frameNs = 1'000'000'000 / framesPerSecond_;
    constexpr std::int64_t bufferNs = 10'000'000;
    constexpr int bufferFrames = 480;
    std::vector<float> samples;
    int delivered = 0;
    std::int64_t nextFrame = start;
    std::int64_t nextBuffer = start;
    while (!stopping_) {
        const bool videoFirst = !withMicrophone_ || nextFrame <= nextBuffer;
        const std::int64_t due = videoFirst ? nextFrame : nextBuffer;
        const timespec at{static_cast<time_t>(due / 1'000'000'000), static_cast<long>(due % 1'000'000'000)};
        ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
        if (videoFirst) {
            output.captureDidOutputVideo(pictures.frame(delivered, nextFrame));
            ++delivered;
            nextFrame = start + delivered * frameNs;
            if (onFrame_) {
                onFrame_(delivered);
            }
        } else {
            // The buffer ends now: its first sample was captured 10 ms ago.
            output.captureDidOutputAudio(CaptureOutputType::microphone,
                                         tone.buffer(nextBuffer - bufferNs, bufferFrames, samples));
            nextBuffer += bufferNs;
        }
    }
}

int plentyOfFreeSpace(const char*, struct statvfs* stats) {
    *stats = {};
    stats->f_frsize = 4096;
    stats->f_bavail = 1'000'000'000;
    return 0;
}

LiveToneSource::~LiveToneSource() {
    stop();
}

void LiveToneSource::start(CaptureOutput& output) {
    stopping_ = false;
    thread_ = std::thread([this, &output] {
        const std::int64_t start = HostClock::monotonicNowNs();
        const ToneBursts tone{start, 440, 0.4, 1.0, channelCount_};
        constexpr std::int64_t bufferNs = 10'000'000;
        std::vector<float> samples;
        std::int64_t next = start + bufferNs;
        while (!stopping_) {
            const timespec at{static_cast<time_t>(next / 1'000'000'000), static_cast<long>(next % 1'000'000'000)};
            ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
            output.captureDidOutputAudio(type_, tone.buffer(next - bufferNs, 480, samples));
            next += bufferNs;
        }
    });
}

void LiveToneSource::stop() {
    stopping_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
}

CaptureArea SyntheticBackend::resolve(const CaptureTarget&, const CaptureExclusions& given, double) {
    exclusions.push_back(given);
    return area;
}

std::unique_ptr<CaptureSource> SyntheticBackend::makeScreenSource(const CaptureArea&,
                                                                  const StreamConfiguration& configuration) {
    configurations.push_back(configuration);
    if (!screen) {
        throw std::logic_error("no screen source");
    }
    return std::move(screen);
}

std::unique_ptr<CaptureSource> SyntheticBackend::makeMicrophoneSource(const StreamConfiguration&) {
    return std::move(microphone);
}

std::unique_ptr<CaptureSource> SyntheticBackend::makeSystemAudioSource(const SystemAudio&, const CaptureArea&) {
    return std::move(systemAudio);
}

std::unique_ptr<CaptureDeviceSource> SyntheticBackend::findCamera(const std::string& deviceID, int maxHeight) {
    const int lookup = cameraLookups++;
    const auto movie = cameraMovies.find(deviceID);
    if (movie == cameraMovies.end() || lookup < cameraAppearsAtLookup) {
        return nullptr;
    }
    return std::make_unique<CaptureDeviceSource>(
        CaptureDeviceSource::Settings{movie->second.string(), "", deviceID, false, maxHeight, true});
}

std::optional<CaptureBackend::ExternalDevice> SyntheticBackend::findExternalDevice(const std::string& deviceID) {
    ++deviceLookups;
    const auto movie = deviceMovies.find(deviceID);
    if (movie == deviceMovies.end()) {
        return std::nullopt;
    }
    ExternalDevice device;
    device.name = deviceName;
    device.video = std::make_unique<CaptureDeviceSource>(
        CaptureDeviceSource::Settings{movie->second.string(), "", deviceName, true, std::nullopt, true});
    if (deviceSound) {
        device.audio = std::make_unique<LiveToneSource>(CaptureOutputType::audio, 2);
    }
    return device;
}

}  // namespace tavrin::testing
