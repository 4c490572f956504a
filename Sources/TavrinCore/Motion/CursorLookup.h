#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Assets/CursorArtwork.h"
#include "TavrinCore/Model/CursorInfo.h"

namespace tavrin {

class CursorSets;

// Which artwork draws each cursor of a recording, for one chosen cursor set: a variant of the set (the user's
// choice for its type, or a fallback), or, for the set "macos" and for cursors the set lacks, the picture captured
// during the recording. Built once; read for every frame.
class CursorLookup {
public:
    struct Inputs {
        std::string setID;
        std::optional<std::map<std::string, std::string>> variants;  // type → chosen variant id
        std::vector<std::string> recordedIDs;                         // in the order they are resolved
        std::filesystem::path recordingDir;
        std::map<std::string, CursorInfo> infos;
        // The set type of a recorded cursor id (the motion model's cursor type names).
        std::function<std::string(std::string_view)> typeName;
    };

    CursorLookup(const Inputs& inputs, CursorSets& library);

    // The hotspot of a captured cursor picture as a fraction of its standard size.
    static Point hotspot01(const CursorInfo& info);

    // The entry for the type, else for "pointer", else for "pointinghand".
    std::optional<CursorArtwork> artForType(std::string_view type) const;
    bool isEmpty() const { return byType_.empty(); }
    const std::map<std::string, CursorArtwork, std::less<>>& byType() const { return byType_; }

private:
    std::map<std::string, CursorArtwork, std::less<>> byType_;
};

}  // namespace tavrin
