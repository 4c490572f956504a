#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

// One word of a transcript. Times are milliseconds from the start of the word's own microphone session until the
// caption timing places them on the recording's axis.
struct TranscriptWord {
    static constexpr std::string_view soundLabelType = "sound-label";

    // The word's position in its session's word list, from 0.
    std::int64_t index = 0;
    double startMs = 0;
    double endMs = 0;
    // As spoken; an edited word may carry one leading space.
    std::string text;
    // "sound-label" for a non-speech sound; absent for spoken words.
    std::optional<std::string> type;
    // True: left out of captions and subtitles.
    std::optional<bool> isHidden;

    bool isSoundLabel() const { return type && *type == soundLabelType; }
    bool hidden() const { return isHidden.value_or(false); }

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("index", self.index);
        visit("startMs", self.startMs);
        visit("endMs", self.endMs);
        visit("text", self.text);
        visit("type", self.type);
        visit("isHidden", self.isHidden);
    }
    TAVRIN_JSON_FIELDS(TranscriptWord)
    bool operator==(const TranscriptWord&) const = default;
};

}  // namespace tavrin
