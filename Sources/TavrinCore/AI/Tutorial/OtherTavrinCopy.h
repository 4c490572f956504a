#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavrin {

// Another running copy of Tavrin, started from another application folder, with the titles of its open windows.
// Tutorials and guides act only in the copy the agent drives; these sentences tell the agent where the others are.
struct OtherTavrinCopy {
    std::string appPath;
    std::vector<std::string> windowTitles;  // an untitled window is an empty title

    static constexpr std::string_view ownWindowNote =
        "This copy of Tavrin's own window: a tutorial or guide that teaches Tavrin acts in it. A recording can't take "
        "it (Tavrin leaves its own windows out of recordings).";

    static std::string windowNote(const std::string& appPath);
    static std::optional<std::string> readNote(const std::string& thisPath, const std::vector<OtherTavrinCopy>& others);
    static std::string noWindowMessage(const std::string& thisPath, const std::vector<OtherTavrinCopy>& others);

    bool operator==(const OtherTavrinCopy&) const = default;
};

}  // namespace tavrin
