#include "TavrinCore/Menus/RecordingOptionsLayout.h"

namespace tavrin {

std::vector<RecordingOptionsRow> RecordingOptionsLayout::rows() {
    using Kind = RecordingOption::Kind;
    using Header = RecordingOptionsRow::Header;
    const std::vector<RecordingOptionsRow> whileRecording = {
        {Header{"While recording"}},
        {RecordingOption::of(Kind::hideDesktopIcons)},
        {RecordingOption::of(Kind::showTavrinWindows)},
        {RecordingOption::of(Kind::captureKeystrokes)},
        {RecordingOption::of(Kind::hideDockIcon)},
    };
    std::vector<RecordingOptionsRow> timer = {{Header{"Timer"}}};
    for (const int seconds : timerSeconds) {
        timer.push_back({RecordingOption::timer(seconds)});
    }
    const std::vector<RecordingOptionsRow> systemAudio = {
        {Header{"System audio"}},
        {RecordingOption::of(Kind::systemAudioNone)},
        {RecordingOption::of(Kind::systemAudioAll)},
        {RecordingOption::of(Kind::systemAudioSelectedApps)},
    };
    const std::vector<RecordingOptionsRow> settings = {{RecordingOption::of(Kind::settings)}};

    std::vector<RecordingOptionsRow> rows;
    using Group = const std::vector<RecordingOptionsRow>*;
    for (const Group group : std::initializer_list<Group>{&whileRecording, &timer, &systemAudio, &settings}) {
        if (!rows.empty()) {
            rows.push_back({RecordingOptionsRow::Separator{}});
        }
        rows.insert(rows.end(), group->begin(), group->end());
    }
    return rows;
}

std::string RecordingOptionsLayout::title(const RecordingOption& option) {
    using Kind = RecordingOption::Kind;
    switch (option.kind) {
    case Kind::timer: return option.seconds == 0 ? "None" : std::to_string(option.seconds) + " seconds";
    case Kind::hideDesktopIcons: return "Hide desktop icons";
    case Kind::showTavrinWindows: return "Show Tavrin windows";
    case Kind::captureKeystrokes: return "Capture keystrokes";
    case Kind::hideDockIcon: return "Hide dock icon";
    case Kind::systemAudioNone: return "None";
    case Kind::systemAudioAll: return "All apps";
    case Kind::systemAudioSelectedApps: return "Selected apps";
    case Kind::settings: return "Settings…";
    }
    return {};
}

}  // namespace tavrin
