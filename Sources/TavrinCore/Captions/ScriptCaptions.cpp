#include "TavrinCore/Captions/ScriptCaptions.h"

#include <algorithm>
#include <chrono>

#include "TavrinCore/Captions/CaptionText.h"
#include "TavrinCore/Captions/ProjectTranscript.h"
#include "TavrinCore/Foundation/JSONCoding.h"
#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Platform/FileSystem.h"

namespace tavrin::ScriptCaptions {

namespace {

// A line is spoken at no more than one weight unit per this many milliseconds...
constexpr double msPerWeight = 55;
// ...in at most this share of its duration...
constexpr double spokenShare = 0.85;
// ...starting this long after the line.
constexpr double leadInMs = 120;

struct File {
    int version = 1;
    std::vector<ScriptLine> lines;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("version", self.version);
        visit("lines", self.lines);
    }
    TAVRIN_JSON_FIELDS(File)
};

// Characters other than commas and full stops, plus 2.
double weight(const std::string& token) {
    std::string kept;
    kept.reserve(token.size());
    std::copy_if(token.begin(), token.end(), std::back_inserter(kept), [](char c) { return c != ',' && c != '.'; });
    return static_cast<double>(CaptionText::characterCount(kept)) + 2;
}

}  // namespace

std::filesystem::path path(const std::filesystem::path& package) {
    return package / "transcripts" / fileName;
}

void write(const std::vector<ScriptLine>& lines, const std::filesystem::path& package) {
    const std::filesystem::path file = path(package);
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) {
        throw FileSystemError("create", file.parent_path(), error);
    }
    File contents;
    contents.lines = lines;
    AtomicFile::write(file, JSONTree::data(JSONTree::encode(contents), true, true));
}

std::optional<std::vector<ScriptLine>> read(const std::filesystem::path& package) {
    try {
        return JSONTree::decode<File>(JSONTree::parse(FileSystem::read(path(package)))).lines;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<TranscriptWord> words(const std::vector<ScriptLine>& lines) {
    std::vector<TranscriptWord> result;
    for (const ScriptLine& line : lines) {
        const std::vector<std::string> tokens = CaptionText::words(line.text);
        if (tokens.empty()) {
            continue;
        }
        std::vector<double> weights;
        weights.reserve(tokens.size());
        double total = 0;
        for (const std::string& token : tokens) {
            weights.push_back(weight(token));
            total += weights.back();
        }
        const double span = std::min(total * msPerWeight, (line.endMs - line.startMs) * spokenShare);
        double cursor = line.startMs + leadInMs;
        for (std::size_t j = 0; j < tokens.size(); ++j) {
            TranscriptWord word;
            word.index = static_cast<std::int64_t>(result.size());
            word.startMs = cursor;
            word.endMs = cursor + weights[j] * span / total;
            word.text = j == 0 ? tokens[j] : " " + tokens[j];
            cursor = word.endMs;
            result.push_back(std::move(word));
        }
    }
    return result;
}

std::optional<ProjectTranscript> transcript(const std::filesystem::path& package) {
    const auto lines = read(package);
    if (!lines) {
        return std::nullopt;
    }
    JSONTree generator = JSONTree::object();
    generator["type"] = "script";
    const auto now = std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
    return ProjectTranscript({TranscriptFile(0, words(*lines), TranscriptGenerator(generator), now)});
}

}  // namespace tavrin::ScriptCaptions
