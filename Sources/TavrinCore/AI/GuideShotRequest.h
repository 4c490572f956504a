#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/JSONCoding.h"
#include "TavrinCore/Foundation/UUID.h"

namespace tavrin {

// The annotation of a guide screenshot's target.
enum class GuideMark { arrow, highlight, none };

// The appearance Tavrin's own windows take for a guide that teaches Tavrin.
enum class GuideAppearance { light, dark };

template <>
struct JSONCoding<GuideMark> {
    static GuideMark decode(const JSONDecoder& decoder);
    static JSONTree encode(GuideMark mark);
};

template <>
struct JSONCoding<GuideAppearance> {
    static GuideAppearance decode(const JSONDecoder& decoder);
    static JSONTree encode(GuideAppearance appearance);
};

// One thing to pixelate in a guide screenshot: an element number of a screen read, or a rectangle in screen points.
struct GuideBlur {
    std::optional<std::int64_t> element;  // absent: the rectangle
    Rect rect;

    static GuideBlur ofElement(std::int64_t element) { return {element, {}}; }
    static GuideBlur ofRect(Rect rect) { return {std::nullopt, rect}; }

    static GuideBlur decode(const JSONDecoder& decoder);
    JSONTree encode() const;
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

    static GuideShotRequest decode(const JSONDecoder& decoder);
    JSONTree encode() const;
    bool operator==(const GuideShotRequest&) const = default;
};

// The size, and optionally the place, the taught window takes for a guide run.
struct GuideWindowFrame {
    std::optional<Point> origin;
    Size size;

    static GuideWindowFrame decode(const JSONDecoder& decoder);
    JSONTree encode() const;
    bool operator==(const GuideWindowFrame&) const = default;
};

}  // namespace tavrin
