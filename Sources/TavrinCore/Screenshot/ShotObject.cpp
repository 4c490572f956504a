#include "TavrinCore/Screenshot/ShotObject.h"

#include <cctype>
#include <functional>

#include "TavrinCore/Foundation/HashCombine.h"

namespace tavrin {

namespace {

ShotObject fresh(ShotObjectKind kind) { return ShotObject(QUuid::createUuid(), kind); }

ShotObject spanning(ShotObjectKind kind, Point start, Point end) {
    ShotObject object = fresh(kind);
    object.startPoint = start;
    object.endPoint = end;
    return object;
}

ShotObject stroked(ShotObjectKind kind, Point start, Point end, ShotColor color, double thickness) {
    ShotObject object = spanning(kind, start, end);
    object.color = color;
    object.thickness = thickness;
    return object;
}

std::string uuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper().toStdString(); }

void hashOptional(std::size_t& seed, bool present, double value) {
    hashCombine(seed, present ? 1.0 : 0.0);
    if (present) {
        hashCombine(seed, value);
    }
}

}  // namespace

std::optional<QUuid> parseUUID(std::string_view text) {
    if (text.size() != 36) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) {
            return std::nullopt;
        }
    }
    return QUuid::fromString(QLatin1String(text.data(), static_cast<qsizetype>(text.size())));
}

ShotObject ShotObject::arrow(Point start, Point end, ShotColor color, double thickness, ArrowStyle style, bool inverse) {
    ShotObject object = stroked(ShotObjectKind::arrow, start, end, color, thickness);
    object.arrowStyle = style;
    object.inverseDirection = inverse;
    if (bends(style)) {
        object.controlPoint = midpoint(start, end);
    }
    return object;
}

ShotObject ShotObject::line(Point start, Point end, ShotColor color, double thickness, LineStyle style) {
    ShotObject object = stroked(ShotObjectKind::line, start, end, color, thickness);
    object.lineStyle = style;
    return object;
}

ShotObject ShotObject::makeShape(ShotObjectKind kind, Point start, Point end, ShotColor color, double thickness) {
    return stroked(kind, start, end, color, thickness);
}

ShotObject ShotObject::makeText(std::string text, Point at, ShotColor color, TextStyle style, double fontSize,
                                double width) {
    ShotObject object = fresh(ShotObjectKind::text);
    object.text = std::move(text);
    object.position = at;
    object.color = color;
    object.textStyle = style;
    object.fontSize = fontSize;
    object.width = width;
    return object;
}

ShotObject ShotObject::redact(Point start, Point end) { return spanning(ShotObjectKind::pixelate, start, end); }

ShotObject ShotObject::spotlight(Point start, Point end, SpotlightShape shape) {
    ShotObject object = spanning(ShotObjectKind::spotlight, start, end);
    object.shape = shape;
    return object;
}

ShotObject ShotObject::counter(Point at, std::int64_t number, ShotColor color, double thickness, CounterStyle style) {
    ShotObject object = fresh(ShotObjectKind::counter);
    object.position = at;
    object.number = number;
    object.color = color;
    object.thickness = thickness;
    object.style = style;
    return object;
}

ShotObject ShotObject::draw(ShotPath path, ShotColor color, double thickness, bool highlight) {
    ShotObject object = fresh(highlight ? ShotObjectKind::drawHighlight : ShotObjectKind::draw);
    object.bezierPath = std::move(path);
    object.color = color;
    object.thickness = thickness;
    object.position = Point{0, 0};
    if (highlight) {
        object.multiplyBlendingMode = true;
    }
    return object;
}

ShotObject ShotObject::loupe(Point center, double radius, double zoom) {
    ShotObject object = spanning(ShotObjectKind::loupe, {center.x - radius, center.y - radius},
                                 {center.x + radius, center.y + radius});
    object.zoom = zoom;
    return object;
}

Rect ShotObject::rect() const {
    if (!startPoint || !endPoint) {
        return Rect::null();
    }
    return Rect(std::min(startPoint->x, endPoint->x), std::min(startPoint->y, endPoint->y),
                std::abs(startPoint->x - endPoint->x), std::abs(startPoint->y - endPoint->y));
}

std::uint64_t ShotObject::seed() const {
    const QByteArray bytes = id.toRfc4122();
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
        const auto folded = static_cast<unsigned char>(bytes[i] ^ bytes[i + 8]);
        value = (value << 8) | folded;
    }
    return value;
}

std::string ShotObject::idText() const { return uuidText(id); }

ShotObject ShotObject::decode(const JSONDecoder& decoder) {
    const auto typeName = decoder.required<std::string>("type");
    const auto kind = ShotObjectKinds::fromName(typeName);
    if (!kind) {
        decoder.member("type").dataCorrupted("Cannot initialize ShotObjectKind from invalid String value " + typeName);
    }
    const JSONDecoder properties = decoder.member("properties");
    if (!properties.tree().isObject()) {
        properties.typeMismatch("Dictionary");
    }
    ShotObject object;
    object.kind = *kind;
    readFields(properties, object);
    return object;
}

JSONTree ShotObject::encode() const {
    JSONTree::Object wrapper;
    wrapper.emplace("properties", encodeFields(*this));
    wrapper.emplace("type", JSONTree(ShotObjectKinds::name(kind)));
    return JSONTree(std::move(wrapper));
}

QUuid ShotObject::IDCoding::decode(const JSONDecoder& decoder) const {
    const auto* text = decoder.tree().stringIf();
    const auto uuid = text != nullptr ? parseUUID(*text) : std::nullopt;
    return uuid ? *uuid : QUuid::createUuid();
}

JSONTree ShotObject::IDCoding::encode(const QUuid& id) const { return JSONTree(uuidText(id)); }

std::size_t ShotObject::hashValue() const {
    std::size_t seed = qHash(id);
    hashCombine(seed, static_cast<double>(kind));
    hashOptional(seed, color.has_value(), color ? static_cast<double>(color->hashValue()) : 0);
    hashOptional(seed, thickness.has_value(), thickness.value_or(0));
    for (const auto* point : {&startPoint, &endPoint, &controlPoint, &position}) {
        hashOptional(seed, point->has_value(), *point ? (*point)->x : 0);
        hashOptional(seed, point->has_value(), *point ? (*point)->y : 0);
    }
    hashOptional(seed, fontSize.has_value(), fontSize.value_or(0));
    hashOptional(seed, width.has_value(), width.value_or(0));
    hashOptional(seed, text.has_value(), text ? static_cast<double>(std::hash<std::string>{}(*text)) : 0);
    hashOptional(seed, textStyle.has_value(), textStyle ? static_cast<double>(*textStyle) : 0);
    hashOptional(seed, shape.has_value(), shape ? static_cast<double>(*shape) : 0);
    hashOptional(seed, image.has_value(), image ? static_cast<double>(image->hashValue()) : 0);
    hashOptional(seed, inverseDirection.has_value(), inverseDirection.value_or(false));
    hashOptional(seed, style.has_value(), style ? static_cast<double>(*style) : 0);
    hashOptional(seed, number.has_value(), static_cast<double>(number.value_or(0)));
    hashOptional(seed, bezierPath.has_value(), bezierPath ? static_cast<double>(bezierPath->hashValue()) : 0);
    hashOptional(seed, arrowStyle.has_value(), arrowStyle ? static_cast<double>(*arrowStyle) : 0);
    hashOptional(seed, ratio.has_value(), ratio ? ratio->width : 0);
    hashOptional(seed, ratio.has_value(), ratio ? ratio->height : 0);
    hashOptional(seed, multiplyBlendingMode.has_value(), multiplyBlendingMode.value_or(false));
    hashOptional(seed, zoom.has_value(), zoom.value_or(0));
    hashOptional(seed, lineStyle.has_value(), lineStyle ? static_cast<double>(*lineStyle) : 0);
    return seed;
}

}  // namespace tavrin
