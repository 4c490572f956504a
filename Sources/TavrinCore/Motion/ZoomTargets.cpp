// Where the zoom motion's channels head at each output time: the zoom moving the screen, the anchor that keeps
// the focus clear of the camera, the screen and backdrop placement and the loupe's light.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "TavrinCore/Motion/ZoomMotion.h"

namespace tavrin {

namespace {

// Candidates within this much room of each other count as equal.
constexpr double roomTolerance = 0.000000001;
// The backdrop grows by this share of every zoom level above 1.
constexpr double backdropScalePerZoom = 0.125;

// Inside with the minimum edges and without the maximum edges.
bool holds(const Rect& rect, Point p) {
    return rect.minX() <= p.x && p.x < rect.maxX() && rect.minY() <= p.y && p.y < rect.maxY();
}

// The distance from p to the nearest edge of rect, or of the camera where it lies on p's row or column.
double roomAround(Point p, const Rect& rect, const Rect& camera) {
    double left = p.x - rect.minX();
    double right = rect.maxX() - p.x;
    double top = p.y - rect.minY();
    double bottom = rect.maxY() - p.y;
    if (camera.minY() <= p.y && p.y <= camera.maxY()) {
        if (camera.minX() >= p.x) {
            right = std::min(right, camera.minX() - p.x);
        }
        if (camera.maxX() <= p.x) {
            left = std::min(left, p.x - camera.maxX());
        }
    }
    if (camera.minX() <= p.x && p.x <= camera.maxX()) {
        if (camera.minY() >= p.y) {
            bottom = std::min(bottom, camera.minY() - p.y);
        }
        if (camera.maxY() <= p.y) {
            top = std::min(top, p.y - camera.maxY());
        }
    }
    return std::min({left, right, top, bottom});
}

// The origin on one axis of a span of length size placed on focus f (0...1) at anchor a within the area: a
// span larger than the area keeps covering it while f moves as close to a as that allows; a smaller one is
// centred.
double placeOnAxis(double size, double f, double a, double areaMin, double areaMax) {
    const double areaSize = areaMax - areaMin;
    if (size > areaSize) {
        return std::min(areaMin, std::max(a - f * size, areaMax - size));
    }
    return areaMin + (areaSize - size) / 2;
}

Rect placeOnFocus(double width, double height, Point focus, Point anchor, const Rect& area) {
    return Rect(placeOnAxis(width, focus.x, anchor.x, area.minX(), area.maxX()),
                placeOnAxis(height, focus.y, anchor.y, area.minY(), area.maxY()), width, height);
}

}  // namespace

Point ZoomMotion::anchor(const Rect& area, const std::optional<Rect>& camera) {
    const Point c = area.center();
    if (!camera || area.isEmpty()) {
        return c;
    }
    const Rect cut = camera->intersection(area);
    if (cut.isEmpty() || (cut.minX() <= area.minX() && cut.maxX() >= area.maxX() && cut.minY() <= area.minY() &&
                          cut.maxY() >= area.maxY())) {
        return c;
    }
    Point candidates[5];
    int count = 0;
    if (!holds(cut, c)) {
        candidates[count++] = c;
    }
    if (area.minY() < cut.minY()) {
        candidates[count++] = {c.x, (area.minY() + cut.minY()) / 2};
    }
    if (area.maxY() > cut.maxY()) {
        candidates[count++] = {c.x, (cut.maxY() + area.maxY()) / 2};
    }
    if (area.minX() < cut.minX()) {
        candidates[count++] = {(area.minX() + cut.minX()) / 2, c.y};
    }
    if (area.maxX() > cut.maxX()) {
        candidates[count++] = {(cut.maxX() + area.maxX()) / 2, c.y};
    }
    std::optional<Point> best;
    double bestRoom = 0;
    for (int i = 0; i < count; ++i) {
        const Point p = candidates[i];
        if (!holds(area, p) || holds(cut, p)) {
            continue;
        }
        const double room = roomAround(p, area, cut);
        const bool better =
            !best || room > bestRoom + roomTolerance ||
            (std::abs(room - bestRoom) <= roomTolerance &&
             std::hypot(p.x - c.x, p.y - c.y) < std::hypot(best->x - c.x, best->y - c.y));
        if (better) {
            best = p;
            bestRoom = room;
        }
    }
    return best.value_or(c);
}

ZoomMotion::Targets ZoomMotion::targets(double playbackMs) const {
    const double t = inp_.timeline.sourceTimeAtOutput(playbackMs);
    const ZoomRange* moving = screenMovingRange(t);
    const bool zoomedLayout = allIndex_.firstContaining(t).has_value();
    const LayoutProbe layout = layoutAt(t, zoomedLayout);
    const Rect& area = layout.zoomArea;
    const Rect base = inp_.avoidEmptyZoomArea ? layout.screen.cover(area, {0.5, 0.5}) : layout.screen;
    const Point a = anchor(area, layout.camera);
    const Rect& stage = inp_.stage;

    const std::optional<Point> focus = moving != nullptr ? point(*moving, t) : std::nullopt;
    Rect screen = base;
    if (moving != nullptr && focus) {
        screen = placeOnFocus(base.width() * moving->zoom, base.height() * moving->zoom, *focus, a, area);
    } else if (inp_.avoidEmptyZoomArea) {
        screen = placeOnFocus(base.width(), base.height(), movesGroupCenter01(t).value_or(Point{0.5, 0.5}), a, area);
    }

    Rect backdrop = stage;
    if (moving != nullptr) {
        const double s = 1 + backdropScalePerZoom * std::max(0.0, moving->zoom - 1);
        Point f = focus ? *focus : movesGroupCenter01(t).value_or(Point{0.5, 0.5});
        f = {std::clamp(f.x, 0.0, 1.0), std::clamp(f.y, 0.0, 1.0)};
        backdrop = Rect(std::floor(stage.minX() + stage.width() * f.x * (1 - s)),
                        std::floor(stage.minY() + stage.height() * f.y * (1 - s)), std::ceil(stage.width() * s),
                        std::ceil(stage.height() * s));
    }

    const ZoomRange* lens = holding(loupeZooms_, loupeIndex_, t);
    if (lens == nullptr) {
        lens = upcoming(loupeZooms_, t);
    }
    std::optional<LoupeState> aimed = lens != nullptr ? loupeTarget(*lens, t) : std::nullopt;
    LoupeState loupe = aimed ? *aimed : inactiveLoupe(t);
    // The light sits outside the stage, opposite the shadow, in units of the screen rectangle.
    const double r = 1.5 * std::hypot(stage.width() / 2, stage.height() / 2);
    const double theta = inp_.shadowAngleDeg * std::numbers::pi / 180;
    loupe.lightSource = {(stage.midX() - r * std::cos(theta) - screen.minX()) / screen.width(),
                         (stage.midY() - r * std::sin(theta) - screen.minY()) / screen.height()};
    loupe.lightHeight = std::max(stage.width(), stage.height()) / screen.width();

    const bool instant = instantIndex_.firstContaining(t).has_value();
    const SpringConfig screenSpring =
        instant ? inp_.screenSpring.merging(SpringConfig::instant()) : inp_.screenSpring;
    const SpringConfig loupeSpring = screenSpring.loupeVariant();

    Targets targets;
    targets.blur = instant ? 0 : 1;
    const double head[9] = {screen.minX(),  screen.minY(),    screen.width(),
                            screen.height(), backdrop.minX(), backdrop.minY(),
                            backdrop.width(), backdrop.height(), moving != nullptr ? 1.0 : 0.0};
    std::copy(std::begin(head), std::end(head), targets.values.begin());
    const auto lensValues = loupe.springValues();
    std::copy(lensValues.begin(), lensValues.end(), targets.values.begin() + 9);
    for (std::size_t c = 0; c < channelCount; ++c) {
        targets.springs[c] = c < 4 ? screenSpring : c < 9 ? inp_.screenSpring : loupeSpring;
    }
    return targets;
}

std::optional<Rect> ZoomMotion::visibleWindow01(const ZoomRange& zoom) const {
    if (zoom.isLoupe()) {
        return std::nullopt;
    }
    const double t = zoom.sourceStartMs;
    const auto focus = point(zoom, t);
    if (!focus) {
        return std::nullopt;
    }
    const LayoutProbe layout = layoutAt(t, true);
    const Rect base =
        inp_.avoidEmptyZoomArea ? layout.screen.cover(layout.zoomArea, {0.5, 0.5}) : layout.screen;
    const Point a = anchor(layout.zoomArea, layout.camera);
    const Rect shown =
        placeOnFocus(base.width() * zoom.zoom, base.height() * zoom.zoom, *focus, a, layout.zoomArea);
    if (!(shown.width() > 0 && shown.height() > 0)) {
        return std::nullopt;
    }
    const Rect& stage = inp_.stage;
    return Rect((stage.minX() - shown.x()) / shown.width(), (stage.minY() - shown.y()) / shown.height(),
                stage.width() / shown.width(), stage.height() / shown.height());
}

}  // namespace tavrin
