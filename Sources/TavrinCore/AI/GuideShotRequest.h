#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/GeometryCoding.h"
#include "TavrinCore/Foundation/JSONEnumTexts.h"
#include "TavrinCore/Foundation/JSONFields.h"
#include "TavrinCore/Foundation/UUID.h"

namespace tavrin {

class JSONValue;

// The annotation of a guide screenshot's target.
enum class GuideMark { arrow, highlight, none };

// The appearance Tavrin's own windows take for a guide that teaches Tavrin.
enum class GuideAppearance { light, dark };

template <>
struct JSONEnumTexts<GuideMark> {
    static constexpr std::string_view name = "GuideMark";
    static constexpr std::array<std::pair<GuideMark, std::string_view>, 3> texts{
        {{GuideMark::arrow, "arrow"}, {GuideMark::highlight, "highlight"}, {GuideMark::none, "none"}}};
};

template <>
struct JSONEnumTexts<GuideAppearance> {
    static constexpr std::string_view name = "GuideAppearance";
    static constexpr std::array<std::pair<GuideAppearance, std::string_view>, 2> texts{
        {{GuideAppearance::light, "light"}, {GuideAppearance::dark, "dark"}}};
};

// One thing to pixelate in a guide screenshot: an element number of a screen read, or a rectangle in screen points.
struct GuideBlur {
    std::optional<std::int64_t> element;  // absent: the rectangle
    Rect rect;

    static GuideBlur ofElement(std::int64_t element) { return {element, {}}; }
    static GuideBlur ofRect(Rect rect) { return {std::nullopt, rect}; }

    // {"element": n} or {"x", "y", "width", "height"}.
    static constexpr bool jsonNullNamesType = true;
    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        const auto ofRect = jsonfields::when([](const GuideBlur& blur) { return !blur.element; });
        visit("element", self.element);
        visit("x", self.rect.origin.x, ofRect);
        visit("y", self.rect.origin.y, ofRect);
        visit("width", self.rect.size.width, ofRect);
        visit("height", self.rect.size.height, ofRect);
    }
    TAVRIN_JSON_FIELDS(GuideBlur)
    bool operator==(const GuideBlur&) const = default;
};

// One guide screenshot to take, as the take-screenshot request carries it.
struct GuideShotRequest {
    static constexpr std::size_t labelLimit = 60;

    UUID session;
    std::string path;
    std::string format;  // "png", "jpg" or "webp"
    std::optional<std::int64_t> stepIndex;
    std::optional<std::int64_t> elementRef;
    std::optional<GuideMark> mark;
    std::vector<GuideBlur> blur;
    std::optional<bool> hidePrivateInfo;
    std::optional<Rect> crop;
    std::optional<std::string> label;
    std::optional<Size> aspect;
    std::optional<std::string> windowTitle;

    // The format: one of the three texts; a null reads as text of the wrong kind.
    struct FormatCoding {
        static constexpr bool readsNull = true;
        std::string decode(const JSONDecoder& decoder) const;
        JSONTree encode(const std::string& format) const { return JSONTree(format); }
    };

    static constexpr bool jsonNullNamesType = true;
    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("session", self.session);
        visit("path", self.path);
        visit("format", self.format, jsonfields::as<FormatCoding>());
        visit("stepIndex", self.stepIndex);
        visit("elementRef", self.elementRef);
        visit("mark", self.mark);
        visit("blur", self.blur);
        visit("hidePrivateInfo", self.hidePrivateInfo);
        visit("crop", self.crop);
        visit("label", self.label);
        visit("aspect", self.aspect);
        visit("windowTitle", self.windowTitle);
    }
    TAVRIN_JSON_FIELDS(GuideShotRequest)
    bool operator==(const GuideShotRequest&) const = default;

    // Reads the take-screenshot tool's arguments in order; the first bad one throws AITutorialArgs::Invalid.
    static GuideShotRequest read(const JSONValue& arguments, bool webpAvailable);
};

// The size, and optionally the place, the taught window takes for a guide run.
struct GuideWindowFrame {
    std::optional<Point> origin;
    Size size;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("origin", self.origin);
        visit("size", self.size);
    }
    TAVRIN_JSON_FIELDS(GuideWindowFrame)
    bool operator==(const GuideWindowFrame&) const = default;

    static constexpr double minSide = 200;
    static constexpr double maxSide = 10000;

    // Reads the guide start's "window": width and height, and x and y both or neither. Throws AITutorialArgs::Invalid.
    static GuideWindowFrame parse(const JSONValue& window);
    // The frame to give a window now at `current`: the origin asked for (else the current one) and the size asked
    // for; absent when that doesn't fit the display (with half a point to spare).
    std::optional<Rect> placed(const Rect& current, const Rect& display) const;
};

}  // namespace tavrin
