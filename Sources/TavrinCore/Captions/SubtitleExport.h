#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "TavrinCore/Captions/TranscriptWord.h"
#include "TavrinCore/Model/TimelineMap.h"

namespace tavrin {

// SubRip subtitles of transcript words on the output timeline of the edited video.
namespace SubtitleExport {

// One subtitle, output milliseconds.
struct Cue {
    double startMs = 0;
    double endMs = 0;
    std::string text;
    bool operator==(const Cue&) const = default;
};

// Words (source time, in order) mapped through the scene's timeline; a word wholly in cut material is dropped.
// A cue takes words until it has lasted more than 3.5 s.
std::vector<Cue> cues(const std::vector<TranscriptWord>& words, const TimelineMap& timeline);
// Numbered blocks separated by one empty line, ending with a single new line; empty for no cues.
std::string srt(const std::vector<Cue>& cues);
// HH:MM:SS,mmm, the time rounded down to the millisecond, negative times as 0; hours are not limited.
std::string timestamp(double ms);
// Writes the text atomically. Throws AtomicFileError.
void write(const std::vector<Cue>& cues, const std::filesystem::path& file);

}  // namespace SubtitleExport

}  // namespace tavrin
