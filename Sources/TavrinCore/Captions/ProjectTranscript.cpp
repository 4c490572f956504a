#include "TavrinCore/Captions/ProjectTranscript.h"

#include <algorithm>

#include "TavrinCore/Captions/ScriptCaptions.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Model/RecordingMetadata.h"

namespace tavrin {

ProjectTranscript::ProjectTranscript(std::vector<TranscriptFile> files) : files(std::move(files)) {
    std::stable_sort(this->files.begin(), this->files.end(),
                     [](const TranscriptFile& a, const TranscriptFile& b) { return a.sessionIndex < b.sessionIndex; });
}

std::optional<ProjectTranscript> ProjectTranscript::load(const ProjectDocument& document) {
    return load(document.path(), document.recording());
}

std::optional<ProjectTranscript> ProjectTranscript::load(const std::filesystem::path& package,
                                                         const RecordingMetadata& recording) {
    const int count = sessionCount(recording);
    if (count == 0) {
        return ScriptCaptions::transcript(package);
    }
    std::vector<TranscriptFile> files;
    files.reserve(static_cast<std::size_t>(count));
    try {
        for (int i = 0; i < count; ++i) {
            files.push_back(TranscriptFile::read(TranscriptFile::path(package, i), i));
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return ProjectTranscript(std::move(files));
}

void ProjectTranscript::save(const std::filesystem::path& package) const {
    for (const TranscriptFile& file : files) {
        file.write(TranscriptFile::path(package, file.sessionIndex));
    }
}

int ProjectTranscript::sessionCount(const RecordingMetadata& recording) {
    const Recorder* microphone = recording.recorderOfType({"microphone"});
    return microphone != nullptr && microphone->sessions ? static_cast<int>(microphone->sessions->size()) : 0;
}

std::optional<TranscriptGenerator> ProjectTranscript::generator() const {
    return files.empty() ? std::nullopt : std::optional(files.front().generator);
}

bool ProjectTranscript::hasSoundLabels() const {
    return std::any_of(files.begin(), files.end(), [](const TranscriptFile& file) {
        return std::any_of(file.words.begin(), file.words.end(),
                           [](const TranscriptWord& word) { return word.isSoundLabel(); });
    });
}

int ProjectTranscript::wordCount() const {
    std::size_t count = 0;
    for (const TranscriptFile& file : files) {
        count += file.words.size();
    }
    return static_cast<int>(count);
}

}  // namespace tavrin
