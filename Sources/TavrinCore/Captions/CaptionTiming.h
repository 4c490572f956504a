#pragma once

#include <string_view>
#include <vector>

#include "TavrinCore/Captions/ProjectTranscript.h"
#include "TavrinCore/Captions/TranscriptWord.h"
#include "TavrinCore/Model/Slice.h"

namespace tavrin {

class ProjectDocument;
struct RecordingMetadata;

// The words captions show, on the recording's time axis: sessions placed one after another, implausibly long
// words shortened, hidden words, sound labels and words in cut material left out.
namespace CaptionTiming {

// The start of every recording session: the summed durations of the sessions before it.
std::vector<double> sessionStartsMs(const RecordingMetadata& recording);
std::vector<double> sessionStartsMs(const ProjectDocument& document);
// Every word of every file moved by its session's start (0 for a session the list does not reach); a word that
// lasts more than twice its estimated speaking time starts that time before its end.
std::vector<TranscriptWord> recordingWords(const ProjectTranscript& transcript, const std::vector<double>& sessionStartsMs);
// The words in order, without hidden ones, without sound labels unless they are shown, and only those that
// overlap a slice (touching an edge is not enough).
std::vector<TranscriptWord> visibleWords(const std::vector<TranscriptWord>& words, const std::vector<Slice>& slices,
                                         bool showSoundLabels);
// The time needed to say the text at three syllables a second.
double estimatedSpeechMs(std::string_view text);

}  // namespace CaptionTiming

}  // namespace tavrin
