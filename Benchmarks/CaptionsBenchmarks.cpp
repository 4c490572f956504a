#include <benchmark/benchmark.h>

#include <vector>

#include "GuiApplication.h"
#include "Support/MovieBuilder.h"
#include "Support/SpeechBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Captions/CaptionRenderer.h"
#include "TavrinCore/Captions/CaptionTrack.h"
#include "TavrinCore/Captions/PocketSphinxEngine.h"
#include "TavrinCore/Captions/SpeechTranscription.h"
#include "TavrinCore/Media/AudioTrackDecoder.h"

namespace {

using namespace tavrin;

// Thirty seconds of a microphone session: the numbers one to ten spoken three times, 1 s apart.
struct SpokenSession {
    testing::TemporaryDirectory folder;
    std::filesystem::path file = folder / "microphone.m4a";
    double seconds = 30;

    SpokenSession() {
        const char* numbers[] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};
        std::vector<std::pair<std::string, double>> script;
        for (int i = 0; i < 29; ++i) {
            script.emplace_back(numbers[i % 10], 300 + 1000.0 * i);
        }
        testing::MovieSpec spec;
        spec.audioSamples = testing::speakWords(script, seconds).samples;
        testing::writeMovie(file, spec);
    }
};

SpokenSession& session() {
    static SpokenSession spoken;
    return spoken;
}

// The whole transcription of the session; the counter is seconds of audio per second: the multiple of real time.
void BM_SpeechTranscription(benchmark::State& state) {
    PocketSphinxEngine engine;
    std::size_t words = 0;
    for (auto _ : state) {
        words = SpeechTranscription::transcribe(engine, session().file, "en_US", nullptr).size();
        benchmark::DoNotOptimize(words);
    }
    state.counters["words"] = static_cast<double>(words);
    state.counters["xRealTime"] =
        benchmark::Counter(session().seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SpeechTranscription)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The reference: decoding and resampling the same session to 16 kHz mono, without recognition.
void BM_SpeechAudioDecoding(benchmark::State& state) {
    std::vector<std::int16_t> block(1600);
    for (auto _ : state) {
        AudioTrackDecoder decoder(session().file, 0, AudioFormat{16000, 1, AV_SAMPLE_FMT_S16}, AudioTiming::timestamps);
        decoder.seek(MediaTime::zero());
        while (decoder.read(block.data(), 1600) > 0) {
            benchmark::DoNotOptimize(block.data());
        }
    }
    state.counters["xRealTime"] =
        benchmark::Counter(session().seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SpeechAudioDecoding)->Unit(benchmark::kMillisecond)->UseRealTime();

// A ten-minute transcript, a word every 350 ms.
std::vector<TranscriptWord> longTranscript() {
    const char* texts[] = {"so", "today", "we", "look", "at", "captions", "that", "follow", "the", "speech"};
    std::vector<TranscriptWord> words;
    for (int i = 0; i < 1700; ++i) {
        words.push_back({i, i * 350.0, i * 350.0 + 300, texts[i % 10], std::nullopt, std::nullopt});
    }
    return words;
}

// One caption frame at 60 frames per second, replaying its springs.
void BM_CaptionTrackFrame(benchmark::State& state) {
    benchmarks::ensureGuiApplication();
    CaptionsConfig config;
    config.wordEntrance = "slide-in";
    const CaptionTrack track(longTranscript(), config, Size{1920, 1080});
    double t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(track.frame(t));
        t = t > 590000 ? 0 : t + 1000.0 / 60;
    }
}
BENCHMARK(BM_CaptionTrackFrame);

// The frame's drawing plan with its word textures cached, as the compositor asks for it every frame.
void BM_CaptionRendererPlan(benchmark::State& state) {
    benchmarks::ensureGuiApplication();
    const CaptionTrack track(longTranscript(), CaptionsConfig(), Size{1920, 1080});
    const auto frame = *track.frame(10200);
    CaptionRenderer renderer;
    renderer.plan(frame, Size{1920, 1080}, Size{3840, 2160});
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderer.plan(frame, Size{1920, 1080}, Size{3840, 2160}));
    }
}
BENCHMARK(BM_CaptionRendererPlan);

}  // namespace
