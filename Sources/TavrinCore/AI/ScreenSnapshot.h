#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {

// One element of a screen read, numbered for the AI; frames are in screen points.
struct ScreenElement {
    std::int64_t ref = 0;
    std::string role;
    std::string title;
    std::optional<std::string> value;
    Rect frame;
    bool enabled = true;
    bool focused = false;

    static ScreenElement decode(const JSONDecoder& decoder);
    JSONTree encode() const;
    bool operator==(const ScreenElement&) const = default;
};

// One read of the taught app's window: its app, title and frame and the numbered elements on it.
struct ScreenSnapshot {
    std::string appName;
    std::string windowTitle;
    Rect windowFrame;
    std::vector<ScreenElement> elements;
    std::optional<std::string> partialReason;
    std::optional<std::string> note;

    static ScreenSnapshot decode(const JSONDecoder& decoder);
    JSONTree encode() const;
    bool operator==(const ScreenSnapshot&) const = default;
};

}  // namespace tavrin
