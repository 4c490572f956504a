#include "TavrinCore/Captions/SubtitleExport.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "TavrinCore/Captions/CaptionText.h"
#include "TavrinCore/Platform/AtomicFile.h"

namespace tavrin::SubtitleExport {

namespace {

constexpr double maxCueMs = 3500;

}  // namespace

std::vector<Cue> cues(const std::vector<TranscriptWord>& words, const TimelineMap& timeline) {
    std::vector<Cue> result;
    for (const TranscriptWord& word : words) {
        const auto startOutput = timeline.outputTimeAtSource(word.startMs);
        const auto endOutput = timeline.outputTimeAtSource(word.endMs);
        if (!startOutput && !endOutput) {
            continue;
        }
        const double start = startOutput ? *startOutput : *endOutput;
        double end = endOutput ? *endOutput : start;
        if (!(end > start)) {
            end = start;
        }
        std::string text = CaptionText::trimmed(word.text);
        if (!result.empty() && result.back().endMs - result.back().startMs <= maxCueMs) {
            Cue& cue = result.back();
            cue.text += " " + text;
            // The last word's end, even before an earlier word's end, but never before the cue's start.
            cue.endMs = std::max(end, cue.startMs);
        } else {
            result.push_back({start, end, std::move(text)});
        }
    }
    return result;
}

std::string timestamp(double ms) {
    const std::int64_t whole = ms > 0 && std::isfinite(ms) ? static_cast<std::int64_t>(std::floor(ms)) : 0;
    const std::int64_t hours = whole / 3600000;
    const std::int64_t minutes = whole / 60000 - hours * 60;
    const std::int64_t seconds = whole / 1000 - (whole / 60000) * 60;
    const std::int64_t millis = whole % 1000;
    char text[96];
    std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64 ":%02" PRId64 ",%03" PRId64, hours, minutes, seconds,
                  millis);
    return text;
}

std::string srt(const std::vector<Cue>& cues) {
    std::string text;
    for (std::size_t i = 0; i < cues.size(); ++i) {
        if (i > 0) {
            text += '\n';
        }
        text += std::to_string(i + 1) + "\n" + timestamp(cues[i].startMs) + " --> " + timestamp(cues[i].endMs) + "\n" +
                cues[i].text + "\n";
    }
    return text;
}

void write(const std::vector<Cue>& cues, const std::filesystem::path& file) { AtomicFile::write(file, srt(cues)); }

}  // namespace tavrin::SubtitleExport
