#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Model/KeyEvent.h"

namespace tavrin {

// The key presses shown as key caps over the video: shortcuts and named keys of the keystroke log, ordinary
// typing left out and repeats of one combination merged.
struct KeystrokeTrack {
    struct Press {
        // The modifier symbols in the order ⌃ ⌥ ⇧ ⌘, then the key's label.
        std::vector<std::string> keys;
        double firstKeyDownMs = 0;
        double lastKeyDownMs = 0;
        double displayStartMs = 0;  // firstKeyDownMs − 100

        double displayEndMs() const { return lastKeyDownMs + 1500; }
        bool operator==(const Press&) const = default;
    };

    // What is on screen at one time; press points into the track.
    struct Visible {
        const Press* press = nullptr;
        double opacity = 0;
        double appear = 0;  // fade-in progress, 0...1
    };

    std::vector<Press> presses;  // in time order
    // Key downs left out because their time is not a finite number.
    std::size_t skippedEvents = 0;

    KeystrokeTrack() = default;
    // events in any order; track time = processTimeMs − originMs; showSingleLetters also shows plain letter
    // and number keys.
    KeystrokeTrack(std::span<const KeyEvent> events, double originMs, bool showSingleLetters);

    // The press on screen at time t with its fade, or none. Allocates nothing.
    std::optional<Visible> visibleAt(double t) const;

    // The cap label of a key's character text, or none when the key is not shown.
    static std::optional<std::string> label(std::string_view character);
};

}  // namespace tavrin
