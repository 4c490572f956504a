#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tavrin {

// A recognised stretch of speech whose words are final. Times are milliseconds from the first sample fed to the
// recognition, counted in samples.
struct SpeechResult {
    struct Run {
        std::string text;
        double startMs = 0;
        double endMs = 0;
        bool operator==(const Run&) const = default;
    };
    std::vector<Run> runs;
    // Where the stretch ends.
    double endMs = 0;
    bool operator==(const SpeechResult&) const = default;
};

// One running recognition of a stream of 16 kHz mono speech.
class SpeechRecognition {
public:
    virtual ~SpeechRecognition() = default;
    // The samples that follow those fed before; appends the results that became final.
    virtual void accept(std::span<const std::int16_t> samples, std::vector<SpeechResult>& finals) = 0;
    // The end of the stream: appends the remaining results.
    virtual void finish(std::vector<SpeechResult>& finals) = 0;
};

// A speech recogniser with one model per language.
class SpeechEngine {
public:
    static constexpr int sampleRate = 16000;

    virtual ~SpeechEngine() = default;
    // The locales of the installed models, in ICU form (en_US).
    virtual std::vector<std::string> supportedLocales() const = 0;
    // A recognition with the model of the locale (one of supportedLocales). Throws when the model can't be loaded.
    virtual std::unique_ptr<SpeechRecognition> start(const std::string& locale) = 0;
};

}  // namespace tavrin
