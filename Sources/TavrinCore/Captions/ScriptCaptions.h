#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Captions/TranscriptWord.h"
#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

struct ProjectTranscript;

// One caption line of a script, on the recording's time axis.
struct ScriptLine {
    std::string text;
    double startMs = 0;
    double endMs = 0;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("text", self.text);
        visit("startMs", self.startMs);
        visit("endMs", self.endMs);
    }
    TAVRIN_JSON_FIELDS(ScriptLine)
    bool operator==(const ScriptLine&) const = default;
};

// Captions from a written script, for a recording without microphone: "transcripts/script.json" in the project
// package ({"lines": [...], "version": 1}), turned into the transcript of session 0 with estimated word times.
namespace ScriptCaptions {

inline constexpr std::string_view fileName = "script.json";

std::filesystem::path path(const std::filesystem::path& package);
// Writes the lines atomically, making the folder. Throws FileSystemError, AtomicFileError or EncodingError; an
// existing file then stays as it was.
void write(const std::vector<ScriptLine>& lines, const std::filesystem::path& package);
// The lines in file order; absent when the file is missing, unreadable or malformed in any part.
std::optional<std::vector<ScriptLine>> read(const std::filesystem::path& package);
// Every line's tokens as words spoken one after the other, 120 ms after the line's start, each taking a share of
// the line's speaking span by its length; indices count over all lines.
std::vector<TranscriptWord> words(const std::vector<ScriptLine>& lines);
// The transcript of session 0 with the generator {"type": "script"}, made now; absent when read gives nothing.
std::optional<ProjectTranscript> transcript(const std::filesystem::path& package);

}  // namespace ScriptCaptions

}  // namespace tavrin
