#include "TavrinCore/Capture/PulseAudioSource.h"

#include "TavrinCore/Foundation/StudioError.h"

namespace tavrin {

std::unique_ptr<PulseAudioSource> PulseAudioSource::microphone(std::optional<std::string> deviceID) {
    PulseRecordStream::Settings settings;
    settings.device = std::move(deviceID);
    settings.channelCount = 1;
    settings.name = "Tavrin microphone";
    return std::make_unique<PulseAudioSource>(CaptureOutputType::microphone, std::move(settings));
}

std::unique_ptr<PulseAudioSource> PulseAudioSource::systemAudio() {
    PulseRecordStream::Settings settings;
    settings.device = "@DEFAULT_MONITOR@";
    settings.channelCount = 2;
    settings.name = "Tavrin system audio";
    return std::make_unique<PulseAudioSource>(CaptureOutputType::audio, std::move(settings));
}

std::unique_ptr<PulseAudioSource> PulseAudioSource::sinkInput(std::uint32_t index) {
    PulseRecordStream::Settings settings;
    settings.device = PulseRecordStream::sinkOf(index) + ".monitor";
    settings.sinkInput = index;
    settings.channelCount = 2;
    settings.name = "Tavrin application audio";
    return std::make_unique<PulseAudioSource>(CaptureOutputType::audio, std::move(settings));
}

PulseAudioSource::PulseAudioSource(CaptureOutputType type, PulseRecordStream::Settings settings)
    : type_(type), settings_(std::move(settings)) {}

PulseAudioSource::~PulseAudioSource() {
    stop();
}

void PulseAudioSource::start(CaptureOutput& output) {
    std::lock_guard guard(mutex_);
    if (stream_) {
        throw StudioError::capture("the sound source runs already");
    }
    const int channels = settings_.channelCount;
    const int rate = settings_.sampleRate;
    try {
        stream_ = std::make_unique<PulseRecordStream>(
            settings_,
            [&output, type = type_, channels, rate](const float* samples, int frames, std::int64_t hostTimeNs) {
                CaptureAudioBuffer buffer;
                buffer.hostTimeNs = hostTimeNs;
                buffer.sampleRate = rate;
                buffer.channelCount = channels;
                buffer.format = CaptureSampleFormat::float32;
                buffer.data = samples;
                buffer.frameCount = frames;
                output.captureDidOutputAudio(type, buffer);
            },
            [&output](const std::string& reason) { output.captureDidStop(reason); });
    } catch (const PulseError& error) {
        throw StudioError::capture(error.what());
    }
}

void PulseAudioSource::stop() {
    std::unique_ptr<PulseRecordStream> stream;
    {
        std::lock_guard guard(mutex_);
        stream = std::move(stream_);
    }
    stream.reset();
}

}  // namespace tavrin
