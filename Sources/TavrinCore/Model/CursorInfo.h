#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

// One cursor image seen during a take, as recorded in the cursor records file.
struct CursorInfo {
    struct HotSpot {
        double x = 0;
        double y = 0;

        template <class Self, class Visit>
        static void forEachField(Self& self, Visit&& visit) {
            visit("x", self.x);
            visit("y", self.y);
        }
        TAVRIN_JSON_FIELDS(HotSpot)

        bool operator==(const HotSpot&) const = default;
    };

    struct Size {
        double width = 0;
        double height = 0;

        template <class Self, class Visit>
        static void forEachField(Self& self, Visit&& visit) {
            visit("width", self.width);
            visit("height", self.height);
        }
        TAVRIN_JSON_FIELDS(Size)

        bool operator==(const Size&) const = default;
    };

    std::string id;
    HotSpot hotSpot;
    Size standardSize;
    std::optional<bool> systemCursor;

    static constexpr std::string_view customPrefix = "custom-";

    // The id names an image captured during the take rather than a system cursor.
    bool isCustom() const { return id.starts_with(customPrefix); }

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("id", self.id);
        visit("hotSpot", self.hotSpot);
        visit("standardSize", self.standardSize);
        visit("systemCursor", self.systemCursor);
    }
    TAVRIN_JSON_FIELDS(CursorInfo)

    bool operator==(const CursorInfo&) const = default;
};

}  // namespace tavrin
