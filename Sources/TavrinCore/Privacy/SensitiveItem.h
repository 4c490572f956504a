#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/JSONFields.h"
#include "TavrinCore/Model/KeyEvent.h"
#include "TavrinCore/Privacy/Keyframe.h"
#include "TavrinCore/Privacy/SensitiveKind.h"

namespace tavrin {

// One detected piece of private information in one source: covered at source times startMs <= t < endMs, with
// its box over time given by keyframes (not necessarily sorted).
struct SensitiveItem {
    using IDSet = std::set<std::string, std::less<>>;

    // 16 lowercase hexadecimal digits; dismissals are stored as such ids.
    std::string id;
    SensitiveKind kind = SensitiveKind::custom;
    double startMs = 0;
    double endMs = 0;
    std::vector<Keyframe> keyframes;
    // The ids the same item would carry when first seen at a later chunk start.
    std::vector<std::string> segmentIDs;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("id", self.id);
        visit("kind", self.kind);
        visit("startMs", self.startMs);
        visit("endMs", self.endMs);
        visit("keyframes", self.keyframes);
        visit("segmentIDs", self.segmentIDs);
    }
    TAVRIN_JSON_FIELDS(SensitiveItem)

    bool operator==(const SensitiveItem&) const = default;

    // The id of a find: SHA-256 of "kind|text|seconds", text lower-cased without white space, seconds the
    // whole seconds of firstSeenMs; the first 8 bytes in hexadecimal.
    static std::string stableID(SensitiveKind kind, std::string_view normalizedText, double firstSeenMs);

    // The item with its start moved back over a run of key presses (each less than 1.5 s after the one before)
    // that ends less than 1.5 s before it appeared. Key times are processTimeMs - originMs. Faces stay as they are.
    static SensitiveItem backdated(SensitiveItem item, const std::vector<KeyEvent>& keys, double originMs);

    // The dismissed ids that are the id of none of the items.
    static IDSet segmentMatches(const IDSet& dismissed, const std::vector<SensitiveItem>& items);
    bool isDismissedBy(const IDSet& dismissed, const IDSet& segmentMatches) const;
    bool isDismissedAmong(const IDSet& dismissed, const std::vector<SensitiveItem>& items) const;

    static int dismissedCount(const std::vector<SensitiveItem>& items, const std::vector<std::string>& dismissed);
    // Each source matches segment ids among its own items.
    static int dismissedCountBySource(const std::vector<std::vector<SensitiveItem>>& sources,
                                      const std::vector<std::string>& dismissed);
};

}  // namespace tavrin
