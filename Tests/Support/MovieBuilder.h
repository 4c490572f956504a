#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>

#include "TavrinCore/Foundation/AffineTransform.h"

namespace tavrin::testing {

// What a test movie holds. Every video frame shows its own index as a grid of 4 × 3 black and white blocks
// (12 bits, most significant first, row by row), readable back with frameIndexOf after lossy coding; the
// audio is a sine tone.
struct MovieSpec {
    // Video; no video track when frameCount is 0.
    int width = 64;
    int height = 48;
    int frameCount = 0;
    int framesPerSecond = 30;
    // Presentation time of the first frame, in seconds.
    double videoStartSeconds = 0;
    // A keyframe every this many frames.
    int keyframeInterval = 30;
    // B-frames reorder the coded frames (libx264's default); off by default.
    bool bFrames = false;
    // "yuv420p"; "yuv444p" allows odd sizes.
    std::string pixelFormat = "yuv420p";
    // Stored as the track's display matrix.
    std::optional<AffineTransform> displayMatrix;
    // The first index drawn.
    int firstIndex = 0;
    // When set, frame i shows picture(i) (any size, stretched to the frame) in place of its index.
    std::function<QImage(int index)> picture;

    // Audio; no audio track when audioSeconds is 0.
    double audioSeconds = 0;
    double audioStartSeconds = 0;
    int sampleRate = 48000;
    int channelCount = 1;
    double toneHz = 440;
    double toneAmplitude = 0.5;
    // Mono samples (-1...1) at sampleRate played in place of the tone, on every channel; when set, they give the
    // audio's length and audioSeconds is not read.
    std::vector<float> audioSamples;
    // Stretches of the audio (seconds from its start) whose packets are left out of the file, as when a capture
    // loses buffers: the audio after such a gap keeps its timestamps.
    std::vector<std::pair<double, double>> droppedAudioSeconds;

    bool hasAudio() const { return audioSeconds > 0 || !audioSamples.empty(); }
};

// Indexed 64 × 48 pictures at 30 frames per second, a keyframe every half second.
MovieSpec pictureSpec(int frameCount, int firstIndex = 0);
// A 440 Hz tone of the amplitude (0...1), mono at 48 kHz.
MovieSpec toneSpec(double seconds, double amplitude = 0.5);

// Writes a movie (MP4 or MOV by the file's extension) with FFmpeg's encoders: H.264 video, AAC audio.
void writeMovie(const std::filesystem::path& file, const MovieSpec& spec);

// How an HLS channel is written: the playlist's name (with ".m3u8") in `folder`, its segments beside it named
// after the playlist's base name with a four-digit number (0000 for the initialisation segment, ".m4s" for
// media segments).
struct HLSOptions {
    double segmentSeconds = 1;
    bool endList = true;
    bool crlf = false;
    // The first media segment's number.
    int firstMediaNumber = 1;
};

struct HLSChannel {
    std::filesystem::path playlist;
    std::filesystem::path initSegment;
    std::vector<std::filesystem::path> mediaSegments;
};

// One piece of a fragmented MP4 movie as the muxer hands it out.
struct MovieFragment {
    std::string_view bytes;
    bool isInitialization = false;
    // A media segment's length in seconds.
    double seconds = 0;
};

// Writes a fragmented MP4 movie piece by piece, handing each to `receive` as soon as the muxer has written it: the
// initialization segment first, then one media segment per fragment, cut at the first keyframe at least
// segmentSeconds after the previous cut.
void writeFragmentedMovie(const MovieSpec& spec, double segmentSeconds,
                          const std::function<void(const MovieFragment&)>& receive);

// Writes one channel as a fragmented-MP4 HLS playlist, the way the recording engine leaves it.
HLSChannel writeHLSChannel(const std::filesystem::path& folder, const std::string& playlistName, const MovieSpec& spec,
                           const HLSOptions& options = {});

// The playlist text for an initialisation segment and media segments of the given durations.
std::string playlistText(const std::string& initName, const std::vector<std::pair<std::string, double>>& segments,
                         const HLSOptions& options = {});

// Draws the index's blocks into a luma plane (rows from the top), black 16 and white 235.
void drawFrameIndex(std::uint8_t* luma, std::ptrdiff_t stride, int width, int height, int index);
// The index shown by a frame's luma plane (rows from the top); -1 when a block is neither dark nor light.
int frameIndexOf(const std::uint8_t* luma, std::ptrdiff_t stride, int width, int height);

// The same reading from any picture, given the luma (0...255) of the pixel at (x, y) by a callback.
template <typename PixelLuma>
int frameIndexFromPixels(int width, int height, PixelLuma luma);

}  // namespace tavrin::testing

namespace tavrin::testing {

template <typename PixelLuma>
int frameIndexFromPixels(int width, int height, PixelLuma luma) {
    int index = 0;
    for (int bit = 0; bit < 12; ++bit) {
        const int column = bit % 4;
        const int row = bit / 4;
        const int x = (2 * column + 1) * width / 8;
        const int y = (2 * row + 1) * height / 6;
        const int value = luma(x, y);
        int b = 0;
        if (value > 170) {
            b = 1;
        } else if (value > 85) {
            return -1;
        }
        index = index * 2 + b;
    }
    return index;
}

}  // namespace tavrin::testing
