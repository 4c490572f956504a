#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Model/CursorInfo.h"
#include "TavrinCore/Model/KeyEvent.h"
#include "TavrinCore/Model/MouseEvent.h"
#include "TavrinCore/Model/RecordingMetadata.h"

namespace tavrin::testing {

// Builds a project package on disk the way a take leaves it: recording/metadata.json with a screen recorder, an
// optional input recorder with its mouse and key logs, an optional cursor recorder with its records and
// pictures, other side files, and an optional project.json.
class ProjectPackageBuilder {
public:
    // The screen session starts at this time on the recording process's clock.
    static constexpr double processStartMs = 10'000;
    static constexpr std::string_view clicksFile = "clicks-0.json";
    static constexpr std::string_view movesFile = "moves-0.json";
    static constexpr std::string_view keysFile = "keys-0.json";
    static constexpr std::string_view cursorsFile = "cursors.json";

    explicit ProjectPackageBuilder(std::filesystem::path path) : path_(std::move(path)) {}

    // A screen recorder of the type with one session of the duration; "none" leaves it out.
    ProjectPackageBuilder& screen(double durationMs, std::string type = "display");
    // An input recorder whose mouse-clicks log holds the events; processTimeMs counts from the screen session's
    // start, so 0 is the first moment of the recording.
    ProjectPackageBuilder& clicks(std::vector<MouseEvent> events, std::string fileName = std::string(clicksFile));
    // A mouseDown and a mouseUp 80 ms later at each source time.
    ProjectPackageBuilder& clicksAt(const std::vector<double>& sourceTimesMs);
    // The input session's mouse-moves and key-strokes logs, timed like the clicks.
    ProjectPackageBuilder& moves(std::vector<MouseEvent> events, std::string fileName = std::string(movesFile));
    ProjectPackageBuilder& keys(std::vector<KeyEvent> events, std::string fileName = std::string(keysFile));
    // The screen session's capture bounds.
    ProjectPackageBuilder& bounds(Bounds bounds);
    // A cursor recorder whose records file lists the cursors, with a 16 × 16 picture for each in cursors/.
    ProjectPackageBuilder& cursors(std::vector<CursorInfo> infos, std::string fileName = std::string(cursorsFile));
    // Any other file of the package, by its path relative to the package.
    ProjectPackageBuilder& file(std::string relativePath, std::string text);
    // project.json as {"json": payload} (plus "meta" when given).
    ProjectPackageBuilder& payload(JSONTree payload, std::optional<JSONTree> meta = std::nullopt);
    // project.json with exactly this text.
    ProjectPackageBuilder& projectText(std::string text);
    ProjectPackageBuilder& withoutMetadata();

    RecordingMetadata metadata() const;
    // Writes the package and gives its folder.
    std::filesystem::path build() const;

    // An own-schema payload with one scene "S1" holding one slice "L1" over the first `durationMs`.
    static JSONTree ownPayload(double durationMs = 60'000);

private:
    std::filesystem::path path_;
    std::optional<std::pair<double, std::string>> screen_ = std::pair(60'000.0, std::string("display"));
    std::optional<std::pair<std::vector<MouseEvent>, std::string>> clicks_;
    std::optional<std::pair<std::vector<MouseEvent>, std::string>> moves_;
    std::optional<std::pair<std::vector<KeyEvent>, std::string>> keys_;
    std::optional<std::pair<std::vector<CursorInfo>, std::string>> cursors_;
    std::optional<Bounds> bounds_;
    std::vector<std::pair<std::string, std::string>> files_;
    std::optional<std::string> projectText_;
    bool writesMetadata_ = true;
};

// The payload ("json" member) of the package's project.json.
JSONTree projectPayload(const std::filesystem::path& package);

// Every file below the folder with its bytes, by relative path; for checking that nothing changed.
std::vector<std::pair<std::string, std::string>> folderContents(const std::filesystem::path& folder);

}  // namespace tavrin::testing
