#include "TavrinCore/Model/CropState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrin {

namespace {

struct Box {
    double x, y, width, height;
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    Rect rect() const { return Rect(x, y, width, height); }
};

Box box(const Rect& rect) {
    const Rect r = rect.standardized();
    return {r.origin.x, r.origin.y, r.size.width, r.size.height};
}

bool contains(const Box& bounds, const Box& r) {
    return r.x >= bounds.x && r.maxX() <= bounds.maxX() && r.y >= bounds.y && r.maxY() <= bounds.maxY();
}

double moveAxis(double position, double length, double boundsPosition, double boundsLength) {
    if (boundsPosition + boundsLength - length < boundsPosition) {
        return position;  // longer than the bounds: left where it is
    }
    if (position < boundsPosition) {
        return boundsPosition;
    }
    return std::min(position, boundsPosition + boundsLength - length);
}

Box moveInside(const Box& r, const Box& bounds) {
    return {moveAxis(r.x, r.width, bounds.x, bounds.width), moveAxis(r.y, r.height, bounds.y, bounds.height),
            r.width, r.height};
}

// bounds / length, with an empty length never the limiting side.
double scaleFor(double boundsLength, double length) {
    return length > 0 ? boundsLength / length : std::numeric_limits<double>::infinity();
}

Box fitInside(const Box& r, const Box& bounds) {
    if (contains(bounds, r)) {
        return r;
    }
    const Box moved = moveInside(r, bounds);
    if (contains(bounds, moved)) {
        return moved;
    }
    const double s = std::min(scaleFor(bounds.height, moved.height), scaleFor(bounds.width, moved.width));
    if (!std::isfinite(s)) {
        return moved;
    }
    return moveInside({moved.x, moved.y, moved.width * s, moved.height * s}, bounds);
}

// The largest rectangle of ratio k within r's size, anchored at r's top left.
Box applyRatio(const Box& r, double k) {
    if (r.width == 0 || r.height == 0) {
        return r;
    }
    const double candidateWidth = (1 / (r.width / r.height)) * r.width * k;
    const double m = std::max(1.0, candidateWidth / r.width);
    return {r.x, r.y, candidateWidth / m, r.height / m};
}

}  // namespace

const std::array<std::optional<CropState::Ratio>, 6> CropState::presetRatios = {
    std::nullopt, Ratio{16, 9}, Ratio{4, 3}, Ratio{1, 1}, Ratio{3, 4}, Ratio{9, 16}};

CropState::CropState(const Rect01& crop01, const Rect& rect, std::optional<double> minCropSize,
                     std::optional<Ratio> forcedAspectRatio)
    : crop(crop01.x * rect.width(), crop01.y * rect.height(), crop01.width * rect.width(),
           crop01.height * rect.height()),
      forcedAspectRatio(forcedAspectRatio),
      rect(rect),
      minCropSize(minCropSize),
      initialForcedAspectRatio(forcedAspectRatio) {
    constrain();
    initialCrop = crop;
}

Rect CropState::clampedToPicture(const Rect& candidate) const {
    const Box picture = box(rect);
    const Box r = box(candidate);
    const Box clamped{r.x, r.y, std::clamp(r.width, 0.0, std::max(picture.width, 0.0)),
                      std::clamp(r.height, 0.0, std::max(picture.height, 0.0))};
    return fitInside(clamped, picture).rect();
}

void CropState::constrain() {
    const Box picture = box(rect);
    Box r = box(clampedToPicture(crop));
    if (minCropSize && *minCropSize > 0) {
        r.width = r.width < *minCropSize ? *minCropSize : std::min(r.width, picture.width);
        r.height = r.height < *minCropSize ? *minCropSize : std::min(r.height, picture.height);
    }
    if (forcedAspectRatio) {
        r = applyRatio(r, forcedAspectRatio->value());
    }
    crop = fitInside(r, picture).rect();
}

void CropState::update(std::optional<double> x, std::optional<double> y, std::optional<double> width,
                       std::optional<double> height, bool constrained) {
    const Box current = box(crop);
    crop = Rect(x.value_or(current.x), y.value_or(current.y), width.value_or(current.width),
                height.value_or(current.height));
    if (constrained) {
        constrain();
    } else {
        crop = clampedToPicture(crop);
    }
}

void CropState::update01(const Rect01& crop01, bool constrained) {
    update(crop01.x * rect.width(), crop01.y * rect.height(), crop01.width * rect.width(),
           crop01.height * rect.height(), constrained);
}

void CropState::nudge(double dx, double dy, double dWidth, double dHeight) {
    const Box current = box(crop);
    crop = Rect(current.x + dx, current.y + dy, current.width + dWidth, current.height + dHeight);
    constrain();
}

void CropState::setForcedAspectRatio(std::optional<Ratio> ratio) {
    forcedAspectRatio = ratio;
    constrain();
}

void CropState::expandToFullSize() {
    forcedAspectRatio.reset();
    crop = Rect(0, 0, rect.width(), rect.height());
    constrain();
}

void CropState::reset() {
    crop = initialCrop;
    forcedAspectRatio = initialForcedAspectRatio;
    constrain();
}

Rect01 CropState::crop01() const {
    const Box r = box(crop);
    return {r.x / rect.width(), r.y / rect.height(), r.width / rect.width(), r.height / rect.height()};
}

bool CropState::isTooSmall() const {
    const Box r = box(crop);
    return minCropSize && (*minCropSize > r.width || *minCropSize > r.height);
}

}  // namespace tavrin
