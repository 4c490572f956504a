#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QPainterPath>
#include <QUuid>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/GeometryCoding.h"
#include "TavrinCore/Foundation/JSONFields.h"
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

    // JSON: {"type": the kind's name, "properties": {...}}. Each property reads leniently: one that is malformed
    // is dropped, and an id that is missing or not a UUID is replaced by a fresh one. Writing gives "id" and the
    // properties the kind writes, absent ones as null (except "lineStyle"), and the properties of a later format.
    static ShotObject decode(const JSONDecoder& decoder);
    JSONTree encode() const;

    // The id as its text; one that is not text or not a UUID reads as a fresh id.
    struct IDCoding {
        QUuid decode(const JSONDecoder& decoder) const;
        JSONTree encode(const QUuid& id) const;
    };
    // Written when the object's kind writes the property.
    struct WrittenFor {
        ShotObjectKey key;
        template <class Object>
        bool operator()(const Object& object) const {
            return ShotObjectKinds::writes(object.kind, key);
        }
    };

    // The members of "properties".
    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        using namespace jsonfields;
        using Key = ShotObjectKey;
        const auto property = [](Key key) { return writtenIf(WrittenFor{key}); };
        visit("id", self.id, orElse(QUuid::createUuid), as<IDCoding>());
        visit("color", self.color, lenient, nullWhenAbsent, property(Key::color));
        visit("thickness", self.thickness, lenient, nullWhenAbsent, property(Key::thickness));
        visit("startPoint", self.startPoint, lenient, nullWhenAbsent, property(Key::startPoint));
        visit("endPoint", self.endPoint, lenient, nullWhenAbsent, property(Key::endPoint));
        visit("controlPoint", self.controlPoint, lenient, nullWhenAbsent, property(Key::controlPoint));
        visit("position", self.position, lenient, nullWhenAbsent, property(Key::position));
        visit("fontSize", self.fontSize, lenient, nullWhenAbsent, property(Key::fontSize));
        visit("width", self.width, lenient, nullWhenAbsent, property(Key::width));
        visit("text", self.text, lenient, nullWhenAbsent, property(Key::text));
        visit("textStyle", self.textStyle, lenient, nullWhenAbsent, property(Key::textStyle));
        visit("shape", self.shape, lenient, nullWhenAbsent, property(Key::shape));
        visit("image", self.image, lenient, nullWhenAbsent, property(Key::image));
        visit("inverseDirection", self.inverseDirection, lenient, nullWhenAbsent, property(Key::inverseDirection));
        visit("style", self.style, lenient, nullWhenAbsent, property(Key::style));
        visit("number", self.number, lenient, nullWhenAbsent, property(Key::number));
        visit("bezierPath", self.bezierPath, lenient, nullWhenAbsent, property(Key::bezierPath));
        visit("arrowStyle", self.arrowStyle, lenient, nullWhenAbsent, property(Key::arrowStyle));
        visit("ratio", self.ratio, lenient, nullWhenAbsent, property(Key::ratio));
        visit("multiplyBlendingMode", self.multiplyBlendingMode, lenient, nullWhenAbsent,
              property(Key::multiplyBlendingMode));
        visit("zoom", self.zoom, lenient, nullWhenAbsent, property(Key::zoom));
        visit("lineStyle", self.lineStyle, lenient, property(Key::lineStyle));
        visit(otherMembers, self.unknownProperties);
    }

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
