#include "TavrinCore/Editor/PulseAudioOutput.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <vector>

#include "TavrinCore/Editor/EditorLog.h"

namespace tavrin {

namespace {

constexpr int outputRate = 48000;
constexpr int outputChannels = 2;
constexpr int blockFrames = outputRate / 100;

}  // namespace

struct PulseAudioOutput::Stream {
    pa_simple* handle = nullptr;
    ~Stream() {
        if (handle != nullptr) {
            pa_simple_free(handle);
        }
    }
};

std::shared_ptr<PulseAudioOutput> PulseAudioOutput::connect(const std::string& streamName) {
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_FLOAT32LE;
    spec.rate = outputRate;
    spec.channels = outputChannels;
    // About 40 ms queued at the server: short enough to follow seeks, long enough not to run dry.
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = static_cast<std::uint32_t>(4 * blockFrames * outputChannels * sizeof(float));
    attributes.prebuf = static_cast<std::uint32_t>(-1);
    attributes.minreq = static_cast<std::uint32_t>(-1);
    attributes.fragsize = static_cast<std::uint32_t>(-1);
    int error = 0;
    pa_simple* handle = pa_simple_new(nullptr, "Tavrin", PA_STREAM_PLAYBACK, nullptr, streamName.c_str(), &spec,
                                      nullptr, &attributes, &error);
    if (handle == nullptr) {
        qCInfo(editorLog, "No sound server for the preview: %s", pa_strerror(error));
        return nullptr;
    }
    auto stream = std::make_unique<Stream>();
    stream->handle = handle;
    return std::shared_ptr<PulseAudioOutput>(new PulseAudioOutput(std::move(stream)));
}

PulseAudioOutput::PulseAudioOutput(std::unique_ptr<Stream> stream) : stream_(std::move(stream)) {}

PulseAudioOutput::~PulseAudioOutput() { stop(); }

void PulseAudioOutput::start(Pull pull) {
    stop();
    const std::lock_guard guard(lock_);
    writer_ = std::jthread([this, pull = std::move(pull)](std::stop_token stop) {
        std::vector<float> block(static_cast<std::size_t>(blockFrames) * outputChannels);
        while (!stop.stop_requested()) {
            pull(block.data(), blockFrames);
            int error = 0;
            if (pa_simple_write(stream_->handle, block.data(), block.size() * sizeof(float), &error) < 0) {
                qCWarning(editorLog, "Preview sound stopped: %s", pa_strerror(error));
                return;
            }
            ++blocks_;
            const pa_usec_t latency = pa_simple_get_latency(stream_->handle, &error);
            if (latency != static_cast<pa_usec_t>(-1)) {
                latencySeconds_ = static_cast<double>(latency) / 1e6;
            }
        }
    });
}

void PulseAudioOutput::stop() {
    const std::lock_guard guard(lock_);
    if (writer_.joinable()) {
        writer_.request_stop();
        writer_.join();
    }
}

}  // namespace tavrin
