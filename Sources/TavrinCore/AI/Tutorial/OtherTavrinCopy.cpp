#include "TavrinCore/AI/Tutorial/OtherTavrinCopy.h"

namespace tavrin {

namespace {

// "a", "a and b", "a, b and c".
std::string wordList(const std::vector<std::string>& texts) {
    std::string result;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) {
            result += i + 1 == texts.size() ? " and " : ", ";
        }
        result += texts[i];
    }
    return result;
}

// Where the other copies' windows are; absent when none has a window.
std::optional<std::string> elsewhereNote(const std::vector<OtherTavrinCopy>& others) {
    std::string parts;
    for (const auto& copy : others) {
        if (copy.windowTitles.empty()) {
            continue;
        }
        std::vector<std::string> windows;
        for (const auto& title : copy.windowTitles) {
            windows.push_back(title.empty() ? "an untitled window" : "\u201C" + title + "\u201D");
        }
        if (!parts.empty()) {
            parts += "; ";
        }
        parts += wordList(windows) + (windows.size() == 1 ? " is" : " are") + " open in another copy of Tavrin (" +
                 copy.appPath + ")";
    }
    if (parts.empty()) {
        return std::nullopt;
    }
    return parts + ", which a tutorial or guide can't act in.";
}

}  // namespace

std::string OtherTavrinCopy::windowNote(const std::string& appPath) {
    return "In another copy of Tavrin (" + appPath +
           "), not the one this AI drives. Tutorials and guides that teach Tavrin can't use it: open the project in "
           "this copy with tavrin_open_in_editor.";
}

std::optional<std::string> OtherTavrinCopy::readNote(const std::string& thisPath,
                                                     const std::vector<OtherTavrinCopy>& others) {
    const auto where = elsewhereNote(others);
    if (!where) {
        return std::nullopt;
    }
    return *where + " This read shows only this copy (" + thisPath +
           "); to use one of those windows, open its project here with tavrin_open_in_editor.";
}

std::string OtherTavrinCopy::noWindowMessage(const std::string& thisPath, const std::vector<OtherTavrinCopy>& others) {
    std::string message = "This copy of Tavrin (" + thisPath + "), the one tutorials and guides act in, has no window open.";
    if (const auto where = elsewhereNote(others)) {
        message += " " + *where +
                   " Open the project in this copy with tavrin_open_in_editor, or ask the person to quit the other copy.";
    }
    return message;
}

}  // namespace tavrin
