#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QPainterPath>
#include <QUuid>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/JSONCoding.h"
#include "TavrinCore/Screenshot/ArrowStyle.h"
#include "TavrinCore/Screenshot/CounterStyle.h"
#include "TavrinCore/Screenshot/LineStyle.h"
#include "TavrinCore/Screenshot/ShotColor.h"
#include "TavrinCore/Screenshot/ShotFileReference.h"
#include "TavrinCore/Screenshot/ShotHandle.h"
#include "TavrinCore/Screenshot/ShotObjectKind.h"
#include "TavrinCore/Screenshot/ShotPath.h"
#include "TavrinCore/Screenshot/SpotlightShape.h"
#include "TavrinCore/Screenshot/TextStyle.h"

namespace tavrin {

// One annotation over a screenshot: an identity, a kind and optional properties of which each kind uses a fixed
// subset. Geometry is in document points, y up.
struct ShotObject {
    QUuid id;
    ShotObjectKind kind = ShotObjectKind::generic;
    std::optional<ShotColor> color;
    std::optional<double> thickness;
    std::optional<Point> startPoint;
    std::optional<Point> endPoint;
    std::optional<Point> controlPoint;
    std::optional<Point> position;
    std::optional<double> fontSize;
    std::optional<double> width;
    std::optional<std::string> text;
    std::optional<TextStyle> textStyle;
    std::optional<SpotlightShape> shape;
    std::optional<ShotFileReference> image;
    std::optional<bool> inverseDirection;
    std::optional<CounterStyle> style;
    std::optional<std::int64_t> number;
    std::optional<ShotPath> bezierPath;
    std::optional<ArrowStyle> arrowStyle;
    std::optional<Size> ratio;
    std::optional<bool> multiplyBlendingMode;
    std::optional<double> zoom;
    std::optional<LineStyle> lineStyle;
    // Properties of a later format that this one does not know, written back unchanged.
    JSONTree::Object unknownProperties;

    static constexpr double minTextWidth = 40;
    static constexpr double minTextSize = 8;
    static constexpr double maxTextSize = 500;

    ShotObject() = default;
    ShotObject(QUuid identity, ShotObjectKind objectKind) : id(identity), kind(objectKind) {}

    // Factories; each object gets a fresh random id.
    static ShotObject arrow(Point start, Point end, ShotColor color, double thickness, ArrowStyle style, bool inverse);
    static ShotObject line(Point start, Point end, ShotColor color, double thickness, LineStyle style);
    static ShotObject makeShape(ShotObjectKind kind, Point start, Point end, ShotColor color, double thickness);
    static ShotObject makeText(std::string text, Point at, ShotColor color, TextStyle style, double fontSize, double width);
    static ShotObject redact(Point start, Point end);
    static ShotObject spotlight(Point start, Point end, SpotlightShape shape);
    static ShotObject counter(Point at, std::int64_t number, ShotColor color, double thickness, CounterStyle style);
    static ShotObject draw(ShotPath path, ShotColor color, double thickness, bool highlight);
    static ShotObject loupe(Point center, double radius, double zoom);

    // The rectangle spanned by the start and end points; null when either is absent.
    Rect rect() const;
    // A number fixed by the id alone, from which hand-drawn shapes take their wobble.
    std::uint64_t seed() const;
    // The UUID as 36 upper-case characters with hyphens.
    std::string idText() const;

    // Editing geometry.
    std::optional<QPainterPath> outline() const;
    Rect bounds() const;
    Rect textBox() const;
    std::vector<ShotHandle> handles() const;
    std::optional<Point> pointOf(ShotHandle handle) const;
    ShotObject moving(ShotHandle handle, Point to, bool shift) const;
    ShotObject moved(Size delta) const;
    bool hitTest(Point point, double tolerance) const;

    static ShotObject decode(const JSONDecoder& decoder);
    JSONTree encode() const;

    bool operator==(const ShotObject&) const = default;
    std::size_t hashValue() const;
};

// A UUID from its 36-character hyphenated text in either case; nothing for any other text.
std::optional<QUuid> parseUUID(std::string_view text);

}  // namespace tavrin

template <>
struct std::hash<tavrin::ShotObject> {
    std::size_t operator()(const tavrin::ShotObject& object) const { return object.hashValue(); }
};
