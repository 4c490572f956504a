#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {

// One cursor image seen during a take, as recorded in the cursor records file.
struct CursorInfo {
    struct HotSpot {
        double x = 0;
        double y = 0;

        static HotSpot decode(const JSONDecoder& decoder);
        JSONTree encode() const;

        bool operator==(const HotSpot&) const = default;
    };

    struct Size {
        double width = 0;
        double height = 0;

        static Size decode(const JSONDecoder& decoder);
        JSONTree encode() const;

        bool operator==(const Size&) const = default;
    };

    std::string id;
    HotSpot hotSpot;
    Size standardSize;
    std::optional<bool> systemCursor;

    static constexpr std::string_view customPrefix = "custom-";

    // The id names an image captured during the take rather than a system cursor.
    bool isCustom() const { return id.starts_with(customPrefix); }

    static CursorInfo decode(const JSONDecoder& decoder);
    JSONTree encode() const;

    bool operator==(const CursorInfo&) const = default;
};

}  // namespace tavrin
