#include "TavrinCore/Recording/AIStartRules.h"

#include <algorithm>
#include <set>

#include "TavrinCore/AI/AIControlMessages.h"

namespace tavrin::AIStartRules {

std::optional<std::string> refusal(const AIRecordTarget& target, bool isBusy, bool screenAllowed,
                                   const std::vector<std::uint32_t>& windowIDs, const std::vector<Screen>& screens,
                                   const std::vector<std::string>& appBundleIDs) {
    std::set<std::uint32_t> displayIDs;
    for (const Screen& screen : screens) {
        displayIDs.insert(screen.displayID);
    }
    if (auto text = AIControlMessages::startRefusal(target, isBusy, screenAllowed,
                                                    {windowIDs.begin(), windowIDs.end()}, displayIDs)) {
        return text;
    }
    if (target.kind == AIRecordTarget::Kind::area &&
        !screenOf(Rect(target.x, target.y, target.width, target.height), screens)) {
        return std::string(areaOffScreen);
    }
    if (target.kind == AIRecordTarget::Kind::apps && appBundleIDs.empty()) {
        return std::string(noApps);
    }
    return std::nullopt;
}

int countdown(std::int64_t seconds) { return static_cast<int>(std::clamp<std::int64_t>(seconds, 0, 10)); }

std::optional<Screen> screenOf(const Rect& area, const std::vector<Screen>& screens) {
    for (const Screen& screen : screens) {
        if (screen.frame.intersects(area)) {
            return screen;
        }
    }
    return std::nullopt;
}

}  // namespace tavrin::AIStartRules
