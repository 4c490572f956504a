#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

#include "Support/MovieBuilder.h"
#include "Support/SpeechBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Captions/PocketSphinxEngine.h"
#include "TavrinCore/Captions/SpeechTranscription.h"

namespace fs = std::filesystem;

namespace tavrin {
namespace {

using Phase = SpeechTranscription::Phase;
using testing::MovieSpec;
using testing::TemporaryDirectory;

// An engine that keeps every sample it hears and gives scripted results once it has heard enough of them.
class ScriptedEngine : public SpeechEngine {
public:
    struct Scripted {
        double afterMs;  // given once this much audio was heard; at the end when negative
        SpeechResult result;
    };

    explicit ScriptedEngine(std::vector<Scripted> script, std::vector<std::string> locales = {"en_US", "de_DE"})
        : script_(std::move(script)), locales_(std::move(locales)) {}

    std::vector<std::string> supportedLocales() const override { return locales_; }
    std::unique_ptr<SpeechRecognition> start(const std::string& locale) override {
        started = locale;
        return std::make_unique<Recognition>(*this);
    }

    std::vector<std::int16_t> heard;
    std::string started;

private:
    class Recognition : public SpeechRecognition {
    public:
        explicit Recognition(ScriptedEngine& engine) : engine_(engine) {}
        void accept(std::span<const std::int16_t> samples, std::vector<SpeechResult>& finals) override {
            engine_.heard.insert(engine_.heard.end(), samples.begin(), samples.end());
            const double heardMs = engine_.heard.size() * 1000.0 / sampleRate;
            while (next_ < engine_.script_.size() && engine_.script_[next_].afterMs >= 0 &&
                   heardMs >= engine_.script_[next_].afterMs) {
                finals.push_back(engine_.script_[next_++].result);
            }
        }
        void finish(std::vector<SpeechResult>& finals) override {
            while (next_ < engine_.script_.size()) {
                finals.push_back(engine_.script_[next_++].result);
            }
        }

    private:
        ScriptedEngine& engine_;
        std::size_t next_ = 0;
    };

    std::vector<Scripted> script_;
    std::vector<std::string> locales_;
};

struct Recorded {
    std::mutex lock;
    std::vector<Phase> phases;
    SpeechTranscription::PhaseHandler handler() {
        return [this](const Phase& phase) {
            const std::lock_guard guard(lock);
            phases.push_back(phase);
        };
    }
};

std::string failure(const std::function<void()>& run) {
    try {
        run();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no error";
}

// The root mean square of 16 kHz samples from one time to another.
double loudness(const std::vector<std::int16_t>& samples, double fromSeconds, double toSeconds) {
    const auto first = static_cast<std::size_t>(fromSeconds * SpeechEngine::sampleRate);
    const auto end = std::min(samples.size(), static_cast<std::size_t>(toSeconds * SpeechEngine::sampleRate));
    double sum = 0;
    for (std::size_t i = first; i < end; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return end > first ? std::sqrt(sum / static_cast<double>(end - first)) / 32768 : 0;
}

TEST(SpeechTranscription, TurnsFinalResultsIntoNumberedWordsAndReportsProgress) {
    const TemporaryDirectory folder;
    const fs::path audio = folder / "microphone.m4a";
    testing::writeMovie(audio, testing::toneSpec(2, 0.3));
    ScriptedEngine engine({{500, {{{" Hello ", 100, 400}, {"  ", 400, 500}, {"world", 500, 900}}, 1000}},
                           {-1, {{{"again", 1200, 1500}}, 2500}}});
    Recorded recorded;
    const auto words = SpeechTranscription::transcribe(engine, audio, "de_DE", recorded.handler());
    EXPECT_EQ(engine.started, "de_DE");
    EXPECT_EQ(words, (std::vector<TranscriptWord>{{0, 100, 400, "Hello", std::nullopt, std::nullopt},
                                                  {1, 500, 900, "world", std::nullopt, std::nullopt},
                                                  {2, 1200, 1500, "again", std::nullopt, std::nullopt}}));
    ASSERT_EQ(recorded.phases.size(), 4u);
    EXPECT_EQ(recorded.phases[0], Phase::transcribing(0));
    EXPECT_NEAR(recorded.phases[1].progress, 0.5, 0.02);
    EXPECT_EQ(recorded.phases[2], Phase::transcribing(1)) << "never past the end";
    EXPECT_EQ(recorded.phases[3], Phase::transcribing(1));
    EXPECT_NEAR(engine.heard.size(), 2.0 * SpeechEngine::sampleRate, 0.03 * SpeechEngine::sampleRate)
        << "the whole file, at 16 kHz";
    EXPECT_GT(loudness(engine.heard, 0.2, 1.8), 0.15) << "mono at the tone's level";
}

TEST(SpeechTranscription, KeepsEverySampleAtItsTimeInTheFile) {
    const TemporaryDirectory folder;
    MovieSpec spec = testing::toneSpec(3, 0.5);
    spec.audioStartSeconds = 0.5;
    spec.droppedAudioSeconds = {{1.0, 1.5}};
    testing::writeMovie(folder / "gap.m4a", spec);
    ScriptedEngine engine({});
    SpeechTranscription::transcribe(engine, folder / "gap.m4a", "en_US", nullptr);
    EXPECT_LT(loudness(engine.heard, 0, 0.45), 0.01) << "silence before the audio's first sample";
    EXPECT_GT(loudness(engine.heard, 0.6, 1.4), 0.3);
    EXPECT_LT(loudness(engine.heard, 1.56, 1.94), 0.01) << "the lost packets stay a silent gap";
    EXPECT_GT(loudness(engine.heard, 2.1, 3.4), 0.3) << "and the audio after them keeps its time";
    EXPECT_NEAR(engine.heard.size(), 3.5 * SpeechEngine::sampleRate, 0.05 * SpeechEngine::sampleRate);
}

TEST(SpeechTranscription, ReportsWhatCannotBeTranscribed) {
    const TemporaryDirectory folder;
    testing::writeMovie(folder / "tone.m4a", testing::toneSpec(1));
    testing::writeMovie(folder / "video.mp4", testing::pictureSpec(10));
    ScriptedEngine engine({});
    EXPECT_EQ(failure([&] { SpeechTranscription::transcribe(engine, folder / "video.mp4", "en_US", nullptr); }),
              "This recording has no microphone audio.");
    EXPECT_EQ(failure([&] { SpeechTranscription::transcribe(engine, folder / "tone.m4a", "xx_YY", nullptr); }),
              "Speech recognition doesn't support xx_YY.");
    ScriptedEngine none({}, {});
    EXPECT_FALSE(SpeechTranscription::isSupported(none));
    EXPECT_EQ(failure([&] { SpeechTranscription::transcribe(none, folder / "tone.m4a", "en_US", nullptr); }),
              "Generating captions needs a speech recognition model, and none is installed.");
    EXPECT_NE(failure([&] { SpeechTranscription::transcribe(engine, folder / "missing.m4a", "en_US", nullptr); }),
              "no error");

    Recorded recorded;
    EXPECT_TRUE(SpeechTranscription::transcribe(engine, folder / "tone.m4a", "en_US", recorded.handler()).empty());
    EXPECT_EQ(recorded.phases, (std::vector<Phase>{Phase::transcribing(0), Phase::transcribing(1)}))
        << "no result still ends at 1, and nothing is downloaded";
}

TEST(SpeechTranscription, StopsWhenAskedTo) {
    const TemporaryDirectory folder;
    testing::writeMovie(folder / "tone.m4a", testing::toneSpec(2));
    ScriptedEngine engine({{100, {{{"a", 0, 50}}, 100}}});
    std::stop_source stop;
    EXPECT_THROW(SpeechTranscription::transcribe(
                     engine, folder / "tone.m4a", "en_US",
                     [&](const Phase& phase) {
                         if (phase.progress > 0) {
                             stop.request_stop();
                         }
                     },
                     stop.get_token()),
                 SpeechTranscription::Cancelled);
    EXPECT_LT(engine.heard.size(), static_cast<std::size_t>(SpeechEngine::sampleRate)) << "it stopped early";

    ScriptedEngine second({{100, {{{"a", 0, 50}}, 100}}});
    SpeechTranscription::Task task(second, folder / "tone.m4a", "en_US", nullptr);
    EXPECT_EQ(task.words().size(), 1u);
}

TEST(SpeechTranscription, PreselectsALanguage) {
    struct Case {
        std::vector<std::string> supported;
        const char* current;
        const char* expected;
    };
    const Case cases[] = {
        {{"en_US", "de_DE"}, "de_AT", "de_DE"},
        {{"en_AU", "en_US"}, "en_GB", "en_US"},
        {{"de_DE", "en_US"}, "fr_FR", "en_US"},
        {{"de_DE", "ja_JP"}, "fr_FR", "de_DE"},
        {{}, "fr_FR", "en_US"},
        {{"en_US", "de_DE"}, "de_DE", "de_DE"},
        {{"pt_PT", "pt_BR", "en_US"}, "pt", "pt_BR"},
        {{"fr_CA", "fr_BE"}, "fr_CH", "fr_BE"},
        {{"ja_JP", "de_DE"}, "C", "ja_JP"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpeechTranscription::defaultLocale(c.supported, c.current), c.expected) << c.current;
    }
}

TEST(PocketSphinxEngine, FindsTheInstalledModels) {
    EXPECT_EQ(PocketSphinxEngine().supportedLocales(), std::vector<std::string>{"en_US"});
    const TemporaryDirectory folder;
    folder.write("de-de/de-de/mdef", "0.3\n");
    folder.write("de-de/de-de.lm.bin", "lm");
    folder.write("de-de/de.dict", "d");
    folder.write("fr-fr/fr-fr/mdef", "");
    folder.write("fr-fr/fr-fr.lm.bin", "lm");
    folder.write("fr-fr/fr.dict", "d");
    folder.write("xx-yy/xx-yy/mdef", "0.3\n");
    folder.write("notes/notes/mdef", "0.3\n");
    folder.write("notes/notes.lm.bin", "lm");
    folder.write("notes/notes.dict", "d");
    PocketSphinxEngine engine(folder.path());
    EXPECT_EQ(engine.supportedLocales(), std::vector<std::string>{"de_DE"})
        << "a model needs all three parts, none of them empty, in a folder named for its language";
    EXPECT_THROW(engine.start("en_US"), SpeechEngineError);
}

TEST(PocketSphinxEngine, TranscribesSpokenNumbersAtTheirTimes) {
    ASSERT_TRUE(testing::canSpeak()) << "espeak-ng is needed to make the speech";
    const std::vector<std::string> numbers = {"one", "two", "three", "four", "five",
                                              "six", "seven", "eight", "nine", "ten"};
    std::vector<std::pair<std::string, double>> script;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        script.emplace_back(numbers[i], 500 + 1300.0 * static_cast<double>(i));
    }
    const testing::Speech speech = testing::speakWords(script, 14);
    const TemporaryDirectory folder;
    MovieSpec spec;
    spec.audioSamples = speech.samples;
    // The capture lost half a second of the silence between "two" and "three".
    spec.droppedAudioSeconds = {{2.5, 3.0}};
    testing::writeMovie(folder / "microphone.m4a", spec);

    PocketSphinxEngine engine;
    Recorded recorded;
    const auto words = SpeechTranscription::transcribe(engine, folder / "microphone.m4a", "en_US", recorded.handler());
    std::string heard;
    for (std::size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(words[i].index, static_cast<std::int64_t>(i));
        heard += words[i].text + "@" + std::to_string(static_cast<int>(words[i].startMs)) + " ";
    }
    int found = 0;
    for (const testing::SpokenWord& spoken : speech.words) {
        const auto match = std::find_if(words.begin(), words.end(), [&](const TranscriptWord& w) {
            return w.text == spoken.text && std::abs(w.startMs - spoken.startMs) < 1000;
        });
        if (match != words.end()) {
            ++found;
            EXPECT_NEAR(match->startMs, spoken.startMs, 300) << spoken.text << " in: " << heard;
        }
    }
    EXPECT_GE(found, 6) << "most words are recognised; heard: " << heard;
    ASSERT_FALSE(recorded.phases.empty());
    EXPECT_EQ(recorded.phases.front(), Phase::transcribing(0));
    EXPECT_EQ(recorded.phases.back(), Phase::transcribing(1));
    for (std::size_t i = 1; i < recorded.phases.size(); ++i) {
        EXPECT_GE(recorded.phases[i].progress, recorded.phases[i - 1].progress);
    }
}

}  // namespace
}  // namespace tavrin
