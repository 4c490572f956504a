#pragma once

#include <optional>

#include <QTransform>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Screenshot/ShotAlignment.h"
#include "TavrinCore/Screenshot/ShotFrameGeometry.h"
#include "TavrinCore/Screenshot/ShotGlobals.h"
#include "TavrinCore/Screenshot/ShotInsets.h"
#include "TavrinCore/Screenshot/ShotObjectKind.h"

namespace tavrin {

// Every rectangle that drawing and editing a document need, computed from the main image's size in points, the
// document-wide properties and an optional device frame. Document space has its origin at the bottom-left.
struct ShotLayout {
    Rect cropRect;
    ShotInsets padding;
    Size documentSize;
    Rect cardRect;
    Rect imageRect;
    Point imageOrigin;
    Size imageScale{1, 1};
    double cornerRadius = 0;
    double inset = 0;
    ShotInsets balance;
    bool hasBackground = false;
    bool isDeviceShot = false;
    std::optional<Rect> bodyRect;
    Rect viewRect;
    QTransform contentTransform;
    Point objectOrigin;

    // The shadow margin a window capture carries around the window.
    static constexpr double windowShadowMargin = 55.5;

    ShotLayout(Size imageSize, const ShotGlobals& globals, const std::optional<ShotFrameGeometry>& frame);

    // Document height / 1080.
    double unit() const { return documentSize.height / 1080; }
    // From the coordinates of objects of the kind to document space.
    QTransform objectTransform(ShotObjectKind kind) const;
    // The padding on each side for a base padding, card size, optional ratio and alignment.
    static ShotInsets pads(double base, Size card, const std::optional<Size>& ratio, ShotAlignment alignment);

    bool operator==(const ShotLayout&) const = default;
};

}  // namespace tavrin
