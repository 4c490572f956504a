#pragma once

namespace tavrin {

// Follows the loudness of the speaker's voice from the microphone meter, to pace the scroll and notice silence.
struct PrompterVoice {
    static constexpr double floor = 0.28;    // meter level that counts as silence
    static constexpr double ceiling = 0.68;  // meter level that counts as full voice
    static constexpr double attack = 0.06;   // seconds, while the level rises
    static constexpr double release = 0.5;   // seconds, while it falls
    static constexpr double quietLevel = 0.06;
    static constexpr double quietAfter = 3;  // seconds

    double level = 0;     // smoothed, 0...1
    double quietFor = 0;  // seconds below the quiet level

    PrompterVoice() = default;
    PrompterVoice(double level, double quietFor);

    // One step with the meter's level (0...1) and the seconds since the previous step.
    void step(double meter, double dt);
    void reset() { *this = PrompterVoice(); }
    bool isQuiet() const { return quietFor >= quietAfter; }

    bool operator==(const PrompterVoice&) const = default;
};

}  // namespace tavrin
