#include "TavrinCore/Screenshot/ShotPath.h"

#include "TavrinCore/Foundation/HashCombine.h"

namespace tavrin {

std::size_t ShotPathElement::pointCount() const {
    switch (kind) {
    case Kind::move:
    case Kind::line: return 1;
    case Kind::quad: return 2;
    case Kind::curve: return 3;
    case Kind::close: return 0;
    }
    return 0;
}

ShotPathElement ShotPathElement::decode(const JSONDecoder& decoder) {
    if (!decoder.tree().isArray()) {
        decoder.typeMismatch("Array");
    }
    const auto operation = decoder.element(0).decode<std::string>();
    ShotPathElement element;
    if (operation == "m") {
        element.kind = Kind::move;
    } else if (operation == "l") {
        element.kind = Kind::line;
    } else if (operation == "q") {
        element.kind = Kind::quad;
    } else if (operation == "c") {
        element.kind = Kind::curve;
    } else if (operation == "z") {
        return close();
    } else {
        decoder.dataCorrupted("Unknown path op " + operation);
    }
    for (std::size_t i = 0; i < element.pointCount(); ++i) {
        element.points[i] = {decoder.element(1 + 2 * i).decode<double>(), decoder.element(2 + 2 * i).decode<double>()};
    }
    return element;
}

JSONTree ShotPathElement::encode() const {
    static constexpr const char* operations[] = {"m", "l", "q", "c", "z"};
    JSONTree::Array array{operations[static_cast<int>(kind)]};
    for (std::size_t i = 0; i < pointCount(); ++i) {
        array.emplace_back(points[i].x);
        array.emplace_back(points[i].y);
    }
    return JSONTree(std::move(array));
}

ShotPath::ShotPath(const QPainterPath& path) {
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement: elements.push_back(ShotPathElement::move({e.x, e.y})); break;
        case QPainterPath::LineToElement: elements.push_back(ShotPathElement::line({e.x, e.y})); break;
        case QPainterPath::CurveToElement:
            if (i + 2 < count) {
                const QPainterPath::Element c2 = path.elementAt(i + 1);
                const QPainterPath::Element end = path.elementAt(i + 2);
                elements.push_back(ShotPathElement::curve({e.x, e.y}, {c2.x, c2.y}, {end.x, end.y}));
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement: break;
        }
    }
}

QPainterPath ShotPath::painterPath() const {
    QPainterPath path;
    bool empty = true;
    for (const auto& element : elements) {
        const auto& p = element.points;
        switch (element.kind) {
        case ShotPathElement::Kind::move:
            path.moveTo(p[0].x, p[0].y);
            empty = false;
            break;
        case ShotPathElement::Kind::line:
            if (empty) {
                path.moveTo(p[0].x, p[0].y);
                empty = false;
            } else {
                path.lineTo(p[0].x, p[0].y);
            }
            break;
        case ShotPathElement::Kind::quad:
            if (!empty) {
                path.quadTo(p[0].x, p[0].y, p[1].x, p[1].y);
            }
            break;
        case ShotPathElement::Kind::curve:
            if (!empty) {
                path.cubicTo(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            }
            break;
        case ShotPathElement::Kind::close:
            if (!empty) {
                path.closeSubpath();
            }
            break;
        }
    }
    return path;
}

ShotPath ShotPath::decode(const JSONDecoder& decoder) {
    return ShotPath(JSONCoding<std::vector<ShotPathElement>>::decode(decoder));
}

JSONTree ShotPath::encode() const { return JSONCoding<std::vector<ShotPathElement>>::encode(elements); }

std::size_t ShotPath::hashValue() const {
    std::size_t seed = elements.size();
    for (const auto& element : elements) {
        hashCombine(seed, static_cast<double>(element.kind));
        for (std::size_t i = 0; i < element.pointCount(); ++i) {
            hashCombine(seed, element.points[i].x);
            hashCombine(seed, element.points[i].y);
        }
    }
    return seed;
}

}  // namespace tavrin
