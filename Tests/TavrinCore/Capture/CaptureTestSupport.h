#pragma once

#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Support/MovieBuilder.h"
#include "TavrinCore/Capture/HLSSegmentWriter.h"
#include "TavrinCore/Media/AudioTrackDecoder.h"
#include "TavrinCore/Media/HLSPlaylist.h"
#include "TavrinCore/Media/StreamDecoder.h"

namespace tavrin::testing {

// Waits (up to 10 s) until a writer that is writing takes another sample, so that a test delivering faster than
// real time loses nothing.
inline void waitUntilReady(const HLSSegmentWriter& writer) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const auto writing = [&] {
        const auto status = writer.status();
        return status == HLSSegmentWriter::Status::unknown || status == HLSSegmentWriter::Status::writing;
    };
    while (!writer.isReady() && writing() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

struct DecodedPicture {
    double seconds = 0;
    int index = -1;
};

// Every picture of a movie's first stream with its time and the index it shows.
inline std::vector<DecodedPicture> decodePictures(const std::filesystem::path& movie) {
    StreamDecoder decoder(movie, 0, AVMEDIA_TYPE_VIDEO);
    ffmpeg::Frame frame = ffmpeg::makeFrame();
    std::vector<DecodedPicture> pictures;
    while (decoder.receive(frame.get())) {
        const std::int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
        pictures.push_back({static_cast<double>(pts) * av_q2d(decoder.stream()->time_base),
                            frameIndexOf(frame->data[0], frame->linesize[0], frame->width, frame->height)});
        av_frame_unref(frame.get());
    }
    return pictures;
}

// The whole audio of a movie's first stream from time 0 (silence before its first sample), mono at 48 kHz.
inline std::vector<float> decodeAudio(const std::filesystem::path& movie) {
    AudioTrackDecoder decoder(movie, 0, AudioFormat{48000, 1, AV_SAMPLE_FMT_FLT});
    decoder.seek(MediaTime::zero());
    std::vector<float> samples;
    std::vector<float> chunk(4800);
    for (;;) {
        const int read = decoder.read(chunk.data(), static_cast<int>(chunk.size()));
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + read);
        if (read < static_cast<int>(chunk.size())) {
            return samples;
        }
    }
}

// The times (seconds) at which sound starts after at least `quietSeconds` of near silence.
inline std::vector<double> onsets(const std::vector<float>& samples, int rate, int channels, double quietSeconds = 0.1,
                                  float threshold = 0.1f) {
    std::vector<double> found;
    const auto quietNeeded = static_cast<std::size_t>(quietSeconds * rate);
    std::size_t quiet = 0;
    for (std::size_t n = 0; n < samples.size() / static_cast<std::size_t>(channels); ++n) {
        const float value = std::fabs(samples[n * static_cast<std::size_t>(channels)]);
        if (value < threshold) {
            ++quiet;
            continue;
        }
        if (quiet >= quietNeeded) {
            found.push_back(static_cast<double>(n) / rate);
        }
        quiet = 0;
    }
    return found;
}

}  // namespace tavrin::testing
