#pragma once

#include <string>

#include "TavrinCore/Foundation/JSONFields.h"
#include "TavrinCore/Foundation/Point01.h"

namespace tavrin {

// Captions and on-screen keyboard shortcuts (the "captions" object of the configuration). The style texts are
// kept as read; the captions renderer reads an unknown text as the first value listed beside each field.
struct CaptionsConfig {
    // The caption size of new recordings, smaller than the built-in default.
    static constexpr double defaultSizeRatio = 0.035;

    bool enableShortcuts = false;
    bool showShortcutsWithSingleLetters = false;
    double shortcutsSizeRatio = 0.1;
    bool enableTranscript = true;
    bool showSoundLabels = false;
    std::string font = "sans-serif";  // "sans-serif", "rounded", "serif", "mono"
    double sizeRatio = 0.05;
    std::string color = "#ffffff";
    std::string backgroundColor = "#000000";
    Point01 position01 = {0.5, 1};
    std::string wordsReveal = "line-by-line";  // "line-by-line", "word-by-word"
    std::string lineGrowth = "left-anchored";  // "left-anchored", "entire-line", "centered"
    std::string wordEntrance = "appear";       // "appear", "fade-in", "slide-in"
    std::string boxStyle = "solid";            // "solid", "material", "outline"
    std::string fontDesign = "default";        // "default", "rounded"

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("enableShortcuts", self.enableShortcuts);
        visit("showShortcutsWithSingleLetters", self.showShortcutsWithSingleLetters);
        visit("shortcutsSizeRatio", self.shortcutsSizeRatio);
        visit("enableTranscript", self.enableTranscript);
        visit("showSoundLabels", self.showSoundLabels);
        visit("font", self.font);
        visit("sizeRatio", self.sizeRatio);
        visit("color", self.color);
        visit("backgroundColor", self.backgroundColor);
        visit("position01", self.position01);
        visit("wordsReveal", self.wordsReveal);
        visit("lineGrowth", self.lineGrowth);
        visit("wordEntrance", self.wordEntrance);
        visit("boxStyle", self.boxStyle);
        visit("fontDesign", self.fontDesign);
    }
    TAVRIN_JSON_FIELDS(CaptionsConfig)
    bool operator==(const CaptionsConfig&) const = default;
};

}  // namespace tavrin
