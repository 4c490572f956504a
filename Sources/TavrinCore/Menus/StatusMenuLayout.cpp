#include "TavrinCore/Menus/StatusMenuLayout.h"

namespace tavrin {

std::vector<StatusMenuRow> StatusMenuLayout::rows(bool recording) {
    using C = StatusMenuCommand;
    const std::vector<std::vector<C>> groups = {
        {recording ? C::stopRecording : C::newRecording},
        {C::recordDisplay, C::recordWindow, C::recordArea, C::recordDevice, C::togglePrompter},
        {C::captureArea, C::capturePreviousArea, C::captureWindow, C::captureDisplay, C::captureScrolling,
         C::captureText, C::captureDevice, C::openFromClipboard},
        {C::openProject, C::openLastProject},
        {C::settings, C::sendFeedback, C::quit},
    };
    std::vector<StatusMenuRow> rows;
    for (const std::vector<C>& group : groups) {
        if (!rows.empty()) {
            rows.push_back({StatusMenuRow::Separator{}});
        }
        for (const C command : group) {
            rows.push_back({command});
        }
    }
    return rows;
}

std::string StatusMenuLayout::title(StatusMenuCommand command, const std::vector<std::string>& devices) {
    using C = StatusMenuCommand;
    const bool oneDevice = devices.size() == 1;
    switch (command) {
    case C::newRecording: return "New Recording…";
    case C::stopRecording: return "Stop Recording";
    case C::recordDisplay: return "Record Display";
    case C::recordWindow: return "Record Window";
    case C::recordArea: return "Record Area";
    case C::recordDevice: return oneDevice ? "Record “" + devices.front() + "”…" : "Record Device";
    case C::togglePrompter: return "Show Prompter";
    case C::captureDisplay: return "Capture Display";
    case C::captureWindow: return "Capture Window";
    case C::captureArea: return "Capture Area";
    case C::captureDevice: return oneDevice ? "Capture “" + devices.front() + "”…" : "Capture Device";
    case C::capturePreviousArea: return "Capture Previous Area";
    case C::captureScrolling: return "Scrolling Capture";
    case C::captureText: return "Capture Text/QR";
    case C::openFromClipboard: return "Open from Clipboard";
    case C::openProject: return "Open Project…";
    case C::openLastProject: return "Open Last Project";
    case C::settings: return "Settings…";
    case C::sendFeedback: return "Send Feedback…";
    case C::quit: return "Quit Tavrin";
    }
    return {};
}

}  // namespace tavrin
