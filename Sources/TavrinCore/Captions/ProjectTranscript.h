#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "TavrinCore/Captions/TranscriptFile.h"

namespace tavrin {

class ProjectDocument;
struct RecordingMetadata;

// All transcript files of a project, one per microphone session, sorted by session.
struct ProjectTranscript {
    std::vector<TranscriptFile> files;

    ProjectTranscript() = default;
    // Sorts the files by session index; files of one index keep their order.
    explicit ProjectTranscript(std::vector<TranscriptFile> files);

    // The file of every session of the microphone recorder, read from the package; absent when any of them can't
    // be read, so that no partial transcript is shown. Without microphone sessions, the transcript of the script
    // captions file, or absent. Never throws.
    static std::optional<ProjectTranscript> load(const ProjectDocument& document);
    static std::optional<ProjectTranscript> load(const std::filesystem::path& package,
                                                 const RecordingMetadata& recording);
    // Writes every file under its own session index, in order; the first failure is thrown and the files written
    // before it stay. Files of other sessions are not deleted.
    void save(const std::filesystem::path& package) const;

    // The sessions of the microphone recorder; 0 without one.
    static int sessionCount(const RecordingMetadata& recording);

    // The first file's generator.
    std::optional<TranscriptGenerator> generator() const;
    bool hasSoundLabels() const;
    int wordCount() const;

    bool operator==(const ProjectTranscript&) const = default;
};

}  // namespace tavrin
