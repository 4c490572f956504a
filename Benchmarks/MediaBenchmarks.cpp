#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Support/MovieBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Media/CompositionAudioRenderer.h"
#include "TavrinCore/Media/CompositionBuilder.h"
#include "TavrinCore/Media/CompositionVideoReader.h"
#include "TavrinCore/Media/HLSPlaylist.h"

namespace {

using namespace tavrin;
namespace fs = std::filesystem;

// An hour of two-second segments as a take leaves it: one real initialisation segment and one real two-second
// fragment, written 1800 times, each padded with a "free" box to 128 KiB (about 0.5 Mbit/s).
struct HourOfSegments {
    testing::TemporaryDirectory folder;
    fs::path playlist;
    std::uintmax_t bytes = 0;

    HourOfSegments() {
        testing::MovieSpec spec;
        spec.frameCount = 60;
        spec.keyframeInterval = 60;
        testing::HLSOptions options;
        options.segmentSeconds = 2;
        const auto sample = testing::writeHLSChannel(folder / "sample", "sample.m3u8", spec, options);
        std::string fragment = testing::readFile(sample.mediaSegments.front());
        constexpr std::size_t segmentSize = 128 * 1024;
        const std::size_t padding = segmentSize - fragment.size();
        fragment += std::string{static_cast<char>(padding >> 24), static_cast<char>(padding >> 16),
                                static_cast<char>(padding >> 8), static_cast<char>(padding)};
        fragment += "free";
        fragment.resize(segmentSize, '\0');

        fs::create_directories(folder / "recording");
        const std::string base = "channel-1-display-0";
        fs::copy_file(sample.initSegment, folder / "recording" / (base + "-0000.mp4"));
        bytes = fs::file_size(sample.initSegment);
        std::vector<std::pair<std::string, double>> listed;
        for (int i = 1; i <= 1800; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "%s-%04d.m4s", base.c_str(), i);
            std::ofstream(folder / "recording" / name, std::ios::binary).write(fragment.data(),
                                                                               static_cast<std::streamsize>(fragment.size()));
            listed.emplace_back(name, 2.0);
            bytes += fragment.size();
        }
        playlist = folder / "recording" / (base + ".m3u8");
        std::ofstream(playlist) << testing::playlistText(base + "-0000.mp4", listed);
    }
};

HourOfSegments& hour() {
    static HourOfSegments data;
    return data;
}

void BM_JoinHourOfSegments(benchmark::State& state) {
    HourOfSegments& data = hour();
    const fs::path cache = data.folder / "cache";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(cache);
        state.ResumeTiming();
        benchmark::DoNotOptimize(HLSPlaylist::join(data.playlist, cache));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.bytes));
}
BENCHMARK(BM_JoinHourOfSegments)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Opening the project again: the joined movie is newer than its playlist and is reused.
void BM_ReuseJoinedHour(benchmark::State& state) {
    HourOfSegments& data = hour();
    const fs::path cache = data.folder / "cache";
    HLSPlaylist::join(data.playlist, cache);
    for (auto _ : state) {
        benchmark::DoNotOptimize(HLSPlaylist::join(data.playlist, cache));
    }
}
BENCHMARK(BM_ReuseJoinedHour)->Unit(benchmark::kMicrosecond);

// A 640 × 360 screen recording with a microphone and system audio, edited into slices at three speeds.
struct EditedRecording {
    testing::TemporaryDirectory folder;
    ProjectMedia media;
    std::vector<Slice> slices;

    EditedRecording() {
        testing::MovieSpec screen;
        screen.width = 640;
        screen.height = 360;
        screen.frameCount = 300;
        writeMovie(folder / "screen.mp4", screen);
        testing::MovieSpec tone;
        tone.audioSeconds = 10;
        writeMovie(folder / "mic.m4a", tone);
        writeMovie(folder / "system.m4a", tone);
        media = ProjectMedia(folder / "screen.mp4",
                             {{ProjectMedia::AudioSource::Kind::microphone, folder / "mic.m4a"},
                              {ProjectMedia::AudioSource::Kind::system, folder / "system.m4a"}},
                             {640, 360});
        for (int i = 0; i < 10; ++i) {
            Slice slice;
            slice.id = std::to_string(i);
            slice.sourceStartMs = i * 1000;
            slice.sourceEndMs = i * 1000 + 800;
            slice.timeScale = i % 3 == 0 ? 0.5 : (i % 3 == 1 ? 1 : 2);
            slices.push_back(slice);
        }
    }
};

EditedRecording& edited() {
    static EditedRecording data;
    return data;
}

// Playing the picture forward at 60 frames per second: decoding only, the seeks at cuts included.
void BM_CompositionPictureForward(benchmark::State& state) {
    EditedRecording& data = edited();
    const auto composition = CompositionBuilder::build(data.media, data.slices, true, false, false).composition;
    const int track = composition.tracks()[0].trackID();
    const std::int64_t frames = composition.duration().floorTicks(60);
    for (auto _ : state) {
        CompositionVideoReader reader(composition);
        for (std::int64_t n = 0; n < frames; ++n) {
            benchmark::DoNotOptimize(reader.frameAt(track, MediaTime::make(n, 60)));
        }
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_CompositionPictureForward)->Unit(benchmark::kMillisecond);

// Mixing the two channels with their speed changes and volumes, in player-sized buffers.
void BM_CompositionAudioMix(benchmark::State& state) {
    EditedRecording& data = edited();
    const auto result = CompositionBuilder::build(data.media, data.slices, false, false, false);
    std::vector<float> buffer(2 * 1024);
    std::int64_t samples = 0;
    for (auto _ : state) {
        CompositionAudioRenderer renderer(result.composition, result.audioMix);
        for (std::int64_t n = 0; n < renderer.frameCount(); n += 1024) {
            renderer.render(n, 1024, buffer.data());
        }
        samples += renderer.frameCount();
    }
    state.SetItemsProcessed(samples);
}
BENCHMARK(BM_CompositionAudioMix)->Unit(benchmark::kMillisecond);

}  // namespace
