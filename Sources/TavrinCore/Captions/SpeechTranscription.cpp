#include "TavrinCore/Captions/SpeechTranscription.h"

#include <QLocale>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>

#include "TavrinCore/Captions/CaptionText.h"
#include "TavrinCore/Media/AudioTrackDecoder.h"
#include "TavrinCore/Media/MediaAsset.h"

namespace tavrin::SpeechTranscription {

namespace {

// A tenth of a second of 16 kHz audio goes to the engine at a time.
constexpr int blockSamples = SpeechEngine::sampleRate / 10;

std::string language(std::string_view identifier) {
    return icu::Locale(std::string(identifier).c_str()).getLanguage();
}

}  // namespace

Failure Failure::unsupportedLocale(std::string_view identifier) {
    return Failure(Case::unsupportedLocale, "Speech recognition doesn't support " + displayName(identifier) + ".");
}

Failure Failure::unsupportedSystem() {
    return Failure(Case::unsupportedSystem, "Generating captions needs a speech recognition model, and none is installed.");
}

Failure Failure::noAudio() { return Failure(Case::noAudio, "This recording has no microphone audio."); }

bool isSupported(const SpeechEngine& engine) { return !engine.supportedLocales().empty(); }

std::string currentLocale() { return QLocale::system().name().toStdString(); }

std::string displayName(std::string_view identifier) {
    const icu::Locale locale(std::string(identifier).c_str());
    const icu::Locale user(currentLocale().c_str());
    icu::UnicodeString languageName;
    locale.getDisplayLanguage(user, languageName);
    const std::string code = locale.getLanguage();
    std::string languageText;
    languageName.toUTF8String(languageText);
    if (code.empty() || languageText.empty() || languageText == code) {
        return std::string(identifier);
    }
    icu::UnicodeString name;
    locale.getDisplayName(user, name);
    std::string text;
    name.toUTF8String(text);
    return text.empty() ? std::string(identifier) : text;
}

std::string defaultLocale(const std::vector<std::string>& supported, std::string_view current) {
    const auto has = [&](const std::string& id) { return std::find(supported.begin(), supported.end(), id) != supported.end(); };
    if (has(std::string(current))) {
        return std::string(current);
    }
    const std::string code = language(current);
    if (!code.empty()) {
        icu::Locale likely(code.c_str());
        UErrorCode status = U_ZERO_ERROR;
        likely.addLikelySubtags(status);
        const std::string region = U_SUCCESS(status) ? likely.getCountry() : "";
        if (!region.empty() && has(code + "_" + region)) {
            return code + "_" + region;
        }
        std::vector<std::string> sorted = supported;
        std::sort(sorted.begin(), sorted.end());
        for (const std::string& id : sorted) {
            if (language(id) == code) {
                return id;
            }
        }
    }
    if (supported.empty() || has("en_US")) {
        return "en_US";
    }
    return supported.front();
}

std::vector<TranscriptWord> transcribe(SpeechEngine& engine, const std::filesystem::path& audio,
                                       const std::string& locale, const PhaseHandler& phase, std::stop_token stop) {
    const std::vector<std::string> supported = engine.supportedLocales();
    if (supported.empty()) {
        throw Failure::unsupportedSystem();
    }
    if (std::find(supported.begin(), supported.end(), locale) == supported.end()) {
        throw Failure::unsupportedLocale(locale);
    }
    const auto asset = MediaAsset::open(audio);
    const MediaTrack* track = asset->firstTrack(MediaType::audio);
    if (track == nullptr) {
        throw Failure::noAudio();
    }
    const double durationMs = asset->duration().isValid() ? asset->duration().toMilliseconds() : 0;
    AudioTrackDecoder decoder(audio, track->index, AudioFormat{SpeechEngine::sampleRate, 1, AV_SAMPLE_FMT_S16},
                              AudioTiming::timestamps);
    decoder.seek(MediaTime::zero());
    const auto recognition = engine.start(locale);

    const auto report = [&](const Phase& value) {
        if (phase) {
            phase(value);
        }
    };
    std::vector<TranscriptWord> words;
    std::vector<SpeechResult> finals;
    const auto collect = [&] {
        for (const SpeechResult& result : finals) {
            for (const SpeechResult::Run& run : result.runs) {
                std::string text = CaptionText::trimmed(run.text);
                if (text.empty()) {
                    continue;
                }
                TranscriptWord word;
                word.index = static_cast<std::int64_t>(words.size());
                word.startMs = run.startMs;
                word.endMs = run.endMs;
                word.text = std::move(text);
                words.push_back(std::move(word));
            }
            if (durationMs > 0) {
                report(Phase::transcribing(std::min(1.0, result.endMs / durationMs)));
            }
        }
        finals.clear();
    };

    report(Phase::transcribing(0));
    std::array<std::int16_t, blockSamples> block{};
    for (;;) {
        if (stop.stop_requested()) {
            throw Cancelled();
        }
        const int count = decoder.read(block.data(), blockSamples);
        if (count <= 0) {
            break;
        }
        recognition->accept(std::span<const std::int16_t>(block.data(), static_cast<std::size_t>(count)), finals);
        collect();
    }
    recognition->finish(finals);
    collect();
    report(Phase::transcribing(1));
    return words;
}

Task::Task(SpeechEngine& engine, std::filesystem::path audio, std::string locale, PhaseHandler phase) {
    std::promise<std::vector<TranscriptWord>> promise;
    result_ = promise.get_future();
    thread_ = std::jthread([&engine, audio = std::move(audio), locale = std::move(locale), phase = std::move(phase),
                            promise = std::move(promise)](std::stop_token stop) mutable {
        try {
            promise.set_value(transcribe(engine, audio, locale, phase, stop));
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
    });
}

}  // namespace tavrin::SpeechTranscription
