#pragma once

#include <optional>
#include <set>
#include <string>

#include "TavrinCore/AI/AITutorialArgs.h"
#include "TavrinCore/AI/GuideShotRequest.h"
#include "TavrinCore/AI/MCP/JSONValue.h"
#include "TavrinCore/Foundation/UUID.h"

namespace tavrin {

// The start of a guide run: its session and what every shot of the run shares.
struct GuideStart {
    UUID session;
    std::optional<std::string> background;  // a hex colour or a wallpaper name, checked when the guide begins
    std::optional<Size> aspect;
    std::optional<GuideAppearance> appearance;
    std::optional<GuideWindowFrame> window;

    bool operator==(const GuideStart&) const = default;
};

namespace AITutorialArgs {
// Reads the start-guide tool's arguments in order; the first bad one throws Invalid.
GuideStart guideStart(const JSONValue& arguments);
}  // namespace AITutorialArgs

// A shot's shape, "16:10": two numbers above 0 and at most 100.
namespace GuideAspect {
Size parse(const JSONValue& value);
}  // namespace GuideAspect

// Which existing files a guide may write over: only those the run wrote itself.
namespace GuidePathRule {
// The path with "." dropped and each ".." taking the part before it; links are not followed.
std::string normalized(const std::string& path);
std::optional<std::string> refusal(const std::string& path, bool exists,
                                   const std::set<std::string, std::less<>>& writtenThisRun);
}  // namespace GuidePathRule

}  // namespace tavrin
