#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Captions/TranscriptGenerator.h"
#include "TavrinCore/Captions/TranscriptWord.h"
#include "TavrinCore/Foundation/ISODate.h"

namespace tavrin {

// The transcript of one microphone session: "transcripts/microphone-session-<n>.json" in the project package, in
// the envelope of project.json. Keys of the transcript object that this type does not know are kept through a
// read and a write.
class TranscriptFile {
public:
    static constexpr std::string_view folderName = "transcripts";

    // package/transcripts/microphone-session-<sessionIndex>.json
    static std::filesystem::path path(const std::filesystem::path& package, int sessionIndex);

    // A transcript made in memory.
    TranscriptFile(int sessionIndex, std::vector<TranscriptWord> words, TranscriptGenerator generator,
                   ISODate::Milliseconds generatedAt);

    // Reads a file as the transcript of the given session (the file's own "location" is not consulted). Throws
    // FileSystemError, JSONParseError, DecodingError, and StudioError invalidFormat "Expected a JSON object" or
    // "<file name> has no transcript".
    static TranscriptFile read(const std::filesystem::path& file, int sessionIndex);
    // Writes the file atomically, making its folder. Throws FileSystemError, AtomicFileError, StudioError or
    // EncodingError; the old file then stays as it was.
    void write(const std::filesystem::path& file) const;
    // The file's text as write would give it.
    std::string fileData() const;

    int sessionIndex;
    std::vector<TranscriptWord> words;
    TranscriptGenerator generator;
    ISODate::Milliseconds generatedAt;

    bool operator==(const TranscriptFile&) const = default;

private:
    // The transcript object as last read (compact, sorted keys); absent for a transcript made in memory.
    std::optional<std::string> raw_;
};

}  // namespace tavrin
