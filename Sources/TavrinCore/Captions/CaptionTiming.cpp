#include "TavrinCore/Captions/CaptionTiming.h"

#include <algorithm>

#include "TavrinCore/Captions/CaptionText.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Model/RecordingMetadata.h"

namespace tavrin::CaptionTiming {

namespace {

constexpr double syllablesPerSecond = 3;

}  // namespace

std::vector<double> sessionStartsMs(const RecordingMetadata& recording) {
    std::vector<double> starts;
    if (!recording.sessions) {
        return starts;
    }
    starts.reserve(recording.sessions->size());
    double sum = 0;
    for (const RecorderSession& session : *recording.sessions) {
        starts.push_back(sum);
        sum += session.durationMs;
    }
    return starts;
}

std::vector<double> sessionStartsMs(const ProjectDocument& document) { return sessionStartsMs(document.recording()); }

std::vector<TranscriptWord> recordingWords(const ProjectTranscript& transcript,
                                           const std::vector<double>& sessionStartsMs) {
    std::vector<TranscriptWord> words;
    for (const TranscriptFile& file : transcript.files) {
        const double offset = file.sessionIndex >= 0 && static_cast<std::size_t>(file.sessionIndex) < sessionStartsMs.size()
                                  ? sessionStartsMs[static_cast<std::size_t>(file.sessionIndex)]
                                  : 0;
        for (TranscriptWord word : file.words) {
            word.startMs += offset;
            word.endMs += offset;
            const double estimate = estimatedSpeechMs(word.text);
            if (word.endMs - word.startMs > 2 * estimate) {
                word.startMs = word.endMs - estimate;
            }
            words.push_back(std::move(word));
        }
    }
    return words;
}

std::vector<TranscriptWord> visibleWords(const std::vector<TranscriptWord>& words, const std::vector<Slice>& slices,
                                         bool showSoundLabels) {
    std::vector<TranscriptWord> visible;
    for (const TranscriptWord& word : words) {
        if (word.hidden() || (!showSoundLabels && word.isSoundLabel())) {
            continue;
        }
        const bool kept = std::any_of(slices.begin(), slices.end(), [&](const Slice& slice) {
            return word.endMs > slice.sourceStartMs && word.startMs < slice.sourceEndMs;
        });
        if (kept) {
            visible.push_back(word);
        }
    }
    return visible;
}

double estimatedSpeechMs(std::string_view text) {
    int syllables = 0;
    for (const std::string& piece : CaptionText::words(text)) {
        syllables += CaptionText::syllables(piece);
    }
    return syllables / syllablesPerSecond * 1000;
}

}  // namespace tavrin::CaptionTiming
