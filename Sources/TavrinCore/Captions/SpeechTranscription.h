#pragma once

#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "TavrinCore/Captions/SpeechEngine.h"
#include "TavrinCore/Captions/TranscriptWord.h"
#include "TavrinCore/Foundation/TavrinError.h"

namespace tavrin {

// Speech in a microphone session's audio turned into timed words, on this machine, with a speech engine. The
// words' times are milliseconds from the start of the audio file.
namespace SpeechTranscription {

// What a running transcription is doing, with its progress 0...1. The models are installed packages, so
// transcriptions here report only transcribing.
struct Phase {
    enum class Kind { downloading, transcribing };
    Kind kind = Kind::transcribing;
    double progress = 0;

    static Phase downloading(double progress) { return {Kind::downloading, progress}; }
    static Phase transcribing(double progress) { return {Kind::transcribing, progress}; }
    bool operator==(const Phase&) const = default;
};

// Why a transcription could not run; what() is the text to show.
class Failure : public TavrinError {
public:
    enum class Case { unsupportedLocale, unsupportedSystem, noAudio };

    // "Speech recognition doesn't support <language name>." in the user's language.
    static Failure unsupportedLocale(std::string_view identifier);
    // No speech model is installed at all.
    static Failure unsupportedSystem();
    static Failure noAudio();

    Case failureCase() const noexcept { return case_; }

private:
    Failure(Case failureCase, std::string message) : TavrinError(std::move(message)), case_(failureCase) {}
    Case case_;
};

// The transcription was stopped through its stop token.
class Cancelled : public TavrinError {
public:
    Cancelled() : TavrinError("Generating captions was cancelled.") {}
};

// Called from the thread that transcribes.
using PhaseHandler = std::function<void(const Phase&)>;

// The engine has at least one model.
bool isSupported(const SpeechEngine& engine);
// The locale to preselect: the user's locale when it is supported, else that language in its most likely region,
// else the first supported locale of that language (sorted), else en_US when supported or nothing is, else the
// first supported locale.
std::string defaultLocale(const std::vector<std::string>& supported, std::string_view current);
// The user's locale in ICU form (en_US), from the environment.
std::string currentLocale();
// A locale's name in the user's language; the identifier itself when there is no name for it.
std::string displayName(std::string_view identifier);

// Transcribes the first audio track of the file: it is decoded from the file's time 0 (silence before its first
// sample and in any gap between its packets, so that every word keeps its time), resampled to 16 kHz mono and fed
// to the engine. Reports transcribing 0, again after each final result (the share of the file's duration up to
// the result's end) and 1 at the end. Throws Failure, MediaError for a file that can't be read, SpeechEngineError,
// and Cancelled once a stop is requested. Decoding waits for the engine, so no more than one block of audio is
// ever held for it.
std::vector<TranscriptWord> transcribe(SpeechEngine& engine, const std::filesystem::path& audio,
                                       const std::string& locale, const PhaseHandler& phase,
                                       std::stop_token stop = {});

// One transcription on a thread of its own; destroying it requests a stop and waits for the thread.
class Task {
public:
    Task(SpeechEngine& engine, std::filesystem::path audio, std::string locale, PhaseHandler phase);
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    // The words, or the transcription's error; blocks until it has ended.
    std::vector<TranscriptWord> words() { return result_.get(); }
    std::future<std::vector<TranscriptWord>>& future() { return result_; }
    void cancel() { thread_.request_stop(); }

private:
    std::future<std::vector<TranscriptWord>> result_;
    std::jthread thread_;
};

}  // namespace SpeechTranscription

}  // namespace tavrin
