#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include <QPainterPath>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {

// One step of a stored path. JSON: ["m", x, y], ["l", x, y], ["q", cx, cy, x, y], ["c", c1x, c1y, c2x, c2y, x, y],
// ["z"]. Points the case does not use stay at zero.
struct ShotPathElement {
    enum class Kind { move, line, quad, curve, close };

    Kind kind = Kind::close;
    // move, line: the point; quad: control, end; curve: first control, second control, end.
    std::array<Point, 3> points{};

    static ShotPathElement move(Point point) { return {Kind::move, {point}}; }
    static ShotPathElement line(Point point) { return {Kind::line, {point}}; }
    static ShotPathElement quad(Point control, Point end) { return {Kind::quad, {control, end}}; }
    static ShotPathElement curve(Point control1, Point control2, Point end) { return {Kind::curve, {control1, control2, end}}; }
    static ShotPathElement close() { return {Kind::close, {}}; }

    // How many of the points the case uses.
    std::size_t pointCount() const;

    static ShotPathElement decode(const JSONDecoder& decoder);
    JSONTree encode() const;
    static constexpr bool jsonAcceptsAnyKind = true;

    bool operator==(const ShotPathElement&) const = default;
};

// A vector path stored as a value; its JSON form is the bare array of its elements.
struct ShotPath {
    std::vector<ShotPathElement> elements;

    ShotPath() = default;
    explicit ShotPath(std::vector<ShotPathElement> list) : elements(std::move(list)) {}
    // Element by element. The drawing layer keeps quadratic curves as cubic ones and closes a subpath with a line
    // back to its start, so those come back as "c" and "l" elements that draw the same.
    explicit ShotPath(const QPainterPath& path);

    // A new drawing-layer path: a line before any point starts the path there, curves and closes before any
    // point are dropped.
    QPainterPath painterPath() const;

    static ShotPath decode(const JSONDecoder& decoder);
    JSONTree encode() const;
    static constexpr bool jsonAcceptsAnyKind = true;

    bool operator==(const ShotPath&) const = default;
    std::size_t hashValue() const;
};

}  // namespace tavrin
