#pragma once

#include <array>
#include <string>
#include <variant>
#include <vector>

namespace tavrin {

struct RecordingOption {
    enum class Kind {
        timer,
        hideDesktopIcons,
        showTavrinWindows,
        captureKeystrokes,
        hideDockIcon,
        systemAudioNone,
        systemAudioAll,
        systemAudioSelectedApps,
        settings,
    };

    Kind kind = Kind::settings;
    int seconds = 0;  // the countdown of a timer option

    static RecordingOption timer(int seconds) { return {Kind::timer, seconds}; }
    static RecordingOption of(Kind kind) { return {kind, 0}; }

    bool operator==(const RecordingOption& other) const {
        return kind == other.kind && (kind != Kind::timer || seconds == other.seconds);
    }
};

struct RecordingOptionsRow {
    struct Header {
        std::string title;
        bool operator==(const Header&) const = default;
    };
    struct Separator {
        bool operator==(const Separator&) const = default;
    };
    std::variant<Header, RecordingOption, Separator> value;

    bool operator==(const RecordingOptionsRow&) const = default;
};

// The rows of the recording bar's options menu and their titles.
struct RecordingOptionsLayout {
    static constexpr std::array<int, 4> timerSeconds = {0, 3, 5, 10};

    static std::vector<RecordingOptionsRow> rows();
    static std::string title(const RecordingOption& option);
};

}  // namespace tavrin
