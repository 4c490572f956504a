#include "TavrinCore/Screenshot/ShotObjectKind.h"

#include <algorithm>

namespace tavrin::ShotObjectKinds {

namespace {

constexpr std::string_view kindNames[] = {"generic", "rectangle", "filledRectangle", "ellipse", "line",
                                          "arrow", "text", "pixelate", "spotlight", "counter",
                                          "draw", "drawHighlight", "image", "loupe"};

using K = ShotObjectKey;
constexpr K genericKeys[] = {K::startPoint, K::endPoint};
constexpr K boxKeys[] = {K::color, K::thickness, K::startPoint, K::endPoint, K::ratio};
constexpr K lineKeys[] = {K::color, K::thickness, K::startPoint, K::endPoint, K::lineStyle};
constexpr K arrowKeys[] = {K::color, K::thickness, K::startPoint, K::endPoint, K::controlPoint, K::arrowStyle,
                           K::inverseDirection};
constexpr K textKeys[] = {K::color, K::textStyle, K::position, K::fontSize, K::text, K::width};
constexpr K pixelateKeys[] = {K::startPoint, K::endPoint, K::ratio};
constexpr K spotlightKeys[] = {K::startPoint, K::endPoint, K::ratio, K::shape};
constexpr K counterKeys[] = {K::color, K::thickness, K::position, K::number, K::style};
constexpr K drawKeys[] = {K::color, K::thickness, K::bezierPath, K::position};
constexpr K highlightKeys[] = {K::color, K::thickness, K::bezierPath, K::position, K::multiplyBlendingMode};
constexpr K imageKeys[] = {K::startPoint, K::endPoint, K::image};
constexpr K loupeKeys[] = {K::startPoint, K::endPoint, K::zoom};

}  // namespace

std::string_view name(ShotObjectKind kind) { return kindNames[static_cast<int>(kind)]; }

std::optional<ShotObjectKind> fromName(std::string_view text) {
    for (const auto kind : allCases) {
        if (name(kind) == text) {
            return kind;
        }
    }
    return std::nullopt;
}

std::span<const ShotObjectKey> keys(ShotObjectKind kind) {
    switch (kind) {
    case ShotObjectKind::generic: return genericKeys;
    case ShotObjectKind::rectangle:
    case ShotObjectKind::filledRectangle:
    case ShotObjectKind::ellipse: return boxKeys;
    case ShotObjectKind::line: return lineKeys;
    case ShotObjectKind::arrow: return arrowKeys;
    case ShotObjectKind::text: return textKeys;
    case ShotObjectKind::pixelate: return pixelateKeys;
    case ShotObjectKind::spotlight: return spotlightKeys;
    case ShotObjectKind::counter: return counterKeys;
    case ShotObjectKind::draw: return drawKeys;
    case ShotObjectKind::drawHighlight: return highlightKeys;
    case ShotObjectKind::image: return imageKeys;
    case ShotObjectKind::loupe: return loupeKeys;
    }
    return {};
}

bool writes(ShotObjectKind kind, ShotObjectKey key) {
    const auto listed = keys(kind);
    return std::find(listed.begin(), listed.end(), key) != listed.end();
}

}  // namespace tavrin::ShotObjectKinds
