#pragma once

#include <array>
#include <optional>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/Rect01.h"

namespace tavrin {

// The editing state of the crop sheet: a crop rectangle inside the full picture, in picture pixels (y down),
// kept inside the picture, at least the minimum size where the picture allows it, and at the forced ratio.
struct CropState {
    // A width-to-height ratio x:y.
    struct Ratio {
        double x = 1;
        double y = 1;
        double value() const { return x / y; }
        bool operator==(const Ratio&) const = default;
    };

    // What the ratio menu offers; the first entry is free cropping.
    static const std::array<std::optional<Ratio>, 6> presetRatios;
    static constexpr double defaultMinCropSize = 200;

    Rect crop;
    std::optional<Ratio> forcedAspectRatio;
    Rect rect;
    std::optional<double> minCropSize;
    Rect initialCrop;
    std::optional<Ratio> initialForcedAspectRatio;

    CropState(const Rect01& crop01, const Rect& rect, std::optional<double> minCropSize = std::nullopt,
              std::optional<Ratio> forcedAspectRatio = std::nullopt);

    // Absent values keep the current ones. Unconstrained, only the picture bounds apply (free dragging).
    void update(std::optional<double> x, std::optional<double> y, std::optional<double> width,
                std::optional<double> height, bool constrained);
    void update01(const Rect01& crop01, bool constrained);
    void nudge(double dx, double dy, double dWidth, double dHeight);
    void setForcedAspectRatio(std::optional<Ratio> ratio);
    void expandToFullSize();
    void reset();

    Rect01 crop01() const;
    bool isTooSmall() const;

    bool operator==(const CropState&) const = default;

private:
    void constrain();
    Rect clampedToPicture(const Rect& candidate) const;
};

}  // namespace tavrin
