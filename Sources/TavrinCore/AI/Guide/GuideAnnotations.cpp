#include "TavrinCore/AI/Guide/GuideAnnotations.h"

#include <QUuid>

#include <algorithm>
#include <array>
#include <cmath>

#include "TavrinCore/Screenshot/ArrowGeometry.h"
#include "TavrinCore/Screenshot/ShotPreferences.h"
#include "TavrinCore/Screenshot/TextLayout.h"

namespace tavrin::GuideAnnotations {

namespace {

constexpr double imageMargin = 4;
constexpr double epsilon = 0.000001;
constexpr std::array<double, 3> lengths{arrowLength, 80, minArrowLength};

struct Style {
    ShotColor color;
    double width;
    ArrowStyle arrow;
    TextStyle text;
    double textSize;
};

struct Placement {
    Point tail;
    Point tip;
    std::optional<Point> labelOrigin;
};

Rect grown(const Rect& rect, double by) { return Rect(rect.minX() - by, rect.minY() - by, rect.width() + 2 * by, rect.height() + 2 * by); }

bool overlaps(const Rect& a, const Rect& b) {
    return a.maxX() > b.minX() + epsilon && a.minX() < b.maxX() - epsilon && a.maxY() > b.minY() + epsilon &&
           a.minY() < b.maxY() - epsilon;
}

bool usable(const Rect& rect) { return !rect.isNull() && rect.width() > 0 && rect.height() > 0; }

bool insideWithTolerance(Point p, const Rect& inner) {
    return p.x >= inner.minX() - epsilon && p.x <= inner.maxX() + epsilon && p.y >= inner.minY() - epsilon &&
           p.y <= inner.maxY() + epsilon;
}

bool containsWithTolerance(const Rect& outer, const Rect& box) {
    const Rect wide = grown(outer, epsilon);
    return box.minX() >= wide.minX() && box.maxX() <= wide.maxX() && box.minY() >= wide.minY() && box.maxY() <= wide.maxY();
}

// Strict overlap of open rectangles, the inner one shrunk by epsilon on every side.
bool intersectsShrunk(const Rect& shrinking, const Rect& other) {
    const Rect inner = grown(shrinking, -epsilon);
    return inner.maxX() > other.minX() && inner.minX() < other.maxX() && inner.maxY() > other.minY() &&
           inner.minY() < other.maxY();
}

Rect outlineBounds(Point tail, Point tip, const Style& style) {
    const QRectF box = ArrowGeometry::path(tail, tip, std::nullopt, style.width, style.arrow, false, 0).boundingRect();
    return Rect(box.x(), box.y(), box.width(), box.height());
}

double tipOvershoot(double length, const Style& style) {
    const QPainterPath path = ArrowGeometry::path({0, 0}, {length, 0}, std::nullopt, style.width, style.arrow, false, 0);
    if (path.isEmpty()) {
        return 0;
    }
    return std::max(0.0, path.boundingRect().right() - length);
}

Size labelSize(const std::string& label, const Style& style) {
    const double width = TextLayout::fittingWidth(label, style.text, style.textSize);
    return {width, TextLayout::layout(label, style.text, style.textSize, width).bounds.height()};
}

std::optional<Placement> arrowPlacement(const Rect& v, const Rect& image, const std::optional<std::string>& label,
                                        const std::vector<Rect>& obstacles, const Style& style) {
    const Rect inner = grown(image, -imageMargin);
    const Rect guarded = grown(v, gap);
    const Size box = label ? labelSize(*label, style) : Size{};
    enum class Side { left, below, right, above };
    for (const Side side : {Side::left, Side::below, Side::right, Side::above}) {
        for (const double length : lengths) {
            const double o = tipOvershoot(length, style);
            Point tip;
            Point tail;
            switch (side) {
            case Side::left: tip = {v.minX() - gap - o, v.midY()}; tail = {tip.x - length, tip.y}; break;
            case Side::below: tip = {v.midX(), v.maxY() + gap + o}; tail = {tip.x, tip.y + length}; break;
            case Side::right: tip = {v.maxX() + gap + o, v.midY()}; tail = {tip.x + length, tip.y}; break;
            case Side::above: tip = {v.midX(), v.minY() - gap - o}; tail = {tip.x, tip.y - length}; break;
            }
            if (!insideWithTolerance(tip, inner) || !insideWithTolerance(tail, inner)) {
                continue;
            }
            const Rect span(std::min(tail.x, tip.x), std::min(tail.y, tip.y), std::abs(tip.x - tail.x),
                            std::abs(tip.y - tail.y));
            if (overlaps(span, guarded)) {
                continue;
            }
            const Rect outline = outlineBounds(tail, tip, style);
            if (std::any_of(obstacles.begin(), obstacles.end(),
                            [&](const Rect& obstacle) { return intersectsShrunk(obstacle, outline); })) {
                continue;
            }
            if (!label) {
                return Placement{tail, tip, std::nullopt};
            }
            Point origin;
            switch (side) {
            case Side::left: origin = {tail.x - box.width, tail.y - box.height / 2}; break;
            case Side::below: origin = {tail.x - box.width / 2, tail.y}; break;
            case Side::right: origin = {tail.x, tail.y - box.height / 2}; break;
            case Side::above: origin = {tail.x - box.width / 2, tail.y - box.height}; break;
            }
            const Rect labelBox(origin, box);
            if (!containsWithTolerance(inner, labelBox) || intersectsShrunk(labelBox, guarded) ||
                std::any_of(obstacles.begin(), obstacles.end(),
                            [&](const Rect& obstacle) { return intersectsShrunk(obstacle, labelBox); })) {
                continue;
            }
            return Placement{tail, tip, origin};
        }
    }
    return std::nullopt;
}

ShotObject newObject(ShotObjectKind kind) { return ShotObject(QUuid::createUuid(), kind); }

ShotObject outlineObject(const Rect& rect, const Style& style) {
    ShotObject object = newObject(ShotObjectKind::rectangle);
    object.color = style.color;
    object.thickness = style.width;
    object.startPoint = Point{rect.minX(), rect.minY()};
    object.endPoint = Point{rect.maxX(), rect.maxY()};
    return object;
}

}  // namespace

Result objects(const std::optional<Rect>& target, std::optional<GuideMark> mark, const std::optional<std::string>& label,
               const std::vector<Rect>& blur, const std::vector<Rect>& others, const Rect& region,
               const ShotPreferences& prefs) {
    const Style style{prefs.markupLastColor(), prefs.markupLastWidth(), prefs.annotateLastArrowStyle(),
                      prefs.annotateTextStyle(), prefs.annotateLastTextSize()};
    const Rect shot = region.standardized();
    const Rect image(0, 0, shot.width(), shot.height());
    const auto local = [&](const Rect& rect) { return rect.standardized().offsetBy(-shot.minX(), -shot.minY()); };
    const GuideMark wanted = mark.value_or(GuideMark::arrow);
    const std::string markName = wanted == GuideMark::highlight ? "highlight" : "arrow";
    const std::optional<std::string> text = label && !label->empty() ? label : std::nullopt;

    Result result;
    if (wanted != GuideMark::none && !target) {
        result.notes.push_back("This step has nothing on screen to point at, so the shot has no " + markName + ".");
    } else if (wanted != GuideMark::none) {
        const Rect t = local(*target);
        const Rect v = t.intersection(image);
        if (!usable(v)) {
            result.notes.push_back("The target is outside the shot, so it has no " + markName + ".");
        } else {
            if (t.width() - v.width() > 0.001 || t.height() - v.height() > 0.001) {
                result.notes.emplace_back("The target is partly outside the shot.");
            }
            const Rect outline = grown(v, gap).intersection(grown(image, -imageMargin));
            const auto outlineInstead = [&] {
                result.objects.push_back(outlineObject(outline, style));
                if (text) {
                    result.notes.emplace_back("The label needs an arrow, so it was left out.");
                }
            };
            if (wanted == GuideMark::highlight) {
                outlineInstead();
            } else {
                std::vector<Rect> obstacles;
                const double quarter = image.width() * image.height() * 0.25;
                for (const Rect& other : others) {
                    const Rect clipped = local(other).intersection(image);
                    if (!clipped.isEmpty() && clipped.width() * clipped.height() < quarter && !clipped.intersects(v)) {
                        obstacles.push_back(clipped);
                    }
                }
                auto placement = arrowPlacement(v, image, text, obstacles, style);
                if (!placement && text) {
                    placement = arrowPlacement(v, image, std::nullopt, obstacles, style);
                    if (placement) {
                        result.notes.emplace_back("There was no room for the label, so it was left out.");
                    }
                }
                if (placement) {
                    ShotObject arrow = newObject(ShotObjectKind::arrow);
                    arrow.color = style.color;
                    arrow.thickness = style.width;
                    arrow.startPoint = placement->tail;
                    arrow.endPoint = placement->tip;
                    arrow.arrowStyle = style.arrow;
                    arrow.inverseDirection = false;
                    if (bends(style.arrow)) {
                        arrow.controlPoint = midpoint(placement->tail, placement->tip);
                    }
                    result.objects.push_back(std::move(arrow));
                    if (placement->labelOrigin) {
                        ShotObject caption = newObject(ShotObjectKind::text);
                        caption.text = *text;
                        caption.position = placement->labelOrigin;
                        caption.color = style.color;
                        caption.textStyle = style.text;
                        caption.fontSize = style.textSize;
                        caption.width = labelSize(*text, style).width;
                        result.objects.push_back(std::move(caption));
                    }
                } else {
                    result.notes.emplace_back("No room for an arrow, so the target is outlined instead.");
                    outlineInstead();
                }
            }
        }
    }
    for (const Rect& rect : blur) {
        const Rect clipped = local(rect).intersection(image);
        if (!clipped.isEmpty()) {
            ShotObject cover = newObject(ShotObjectKind::pixelate);
            cover.startPoint = Point{clipped.minX(), clipped.minY()};
            cover.endPoint = Point{clipped.maxX(), clipped.maxY()};
            result.objects.push_back(std::move(cover));
        }
    }
    return result;
}

std::vector<ShotObject> placed(std::vector<ShotObject> objects, Size offset, double imageHeight) {
    const auto move = [&](std::optional<Point>& point) {
        if (point) {
            point = Point{point->x + offset.width, imageHeight - (point->y + offset.height)};
        }
    };
    for (auto& object : objects) {
        move(object.startPoint);
        move(object.endPoint);
        move(object.controlPoint);
        move(object.position);
    }
    return objects;
}

}  // namespace tavrin::GuideAnnotations
