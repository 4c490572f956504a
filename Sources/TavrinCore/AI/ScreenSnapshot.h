#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/GeometryCoding.h"
#include "TavrinCore/Foundation/JSONFields.h"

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

    static constexpr bool jsonNullNamesType = true;
    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("ref", self.ref);
        visit("role", self.role);
        visit("title", self.title);
        visit("value", self.value);
        visit("frame", self.frame);
        visit("enabled", self.enabled);
        visit("focused", self.focused);
    }
    TAVRIN_JSON_FIELDS(ScreenElement)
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

    static constexpr bool jsonNullNamesType = true;
    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("appName", self.appName);
        visit("windowTitle", self.windowTitle);
        visit("windowFrame", self.windowFrame);
        visit("elements", self.elements);
        visit("partialReason", self.partialReason);
        visit("note", self.note);
    }
    TAVRIN_JSON_FIELDS(ScreenSnapshot)
    bool operator==(const ScreenSnapshot&) const = default;
};

}  // namespace tavrin
