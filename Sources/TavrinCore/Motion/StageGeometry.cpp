#include "TavrinCore/Motion/StageGeometry.h"

namespace tavrin {

StageGeometry StageGeometry::lerp(const StageGeometry& other, double t) const {
    if (t <= 0) {
        return *this;
    }
    if (t >= 1) {
        return other;
    }
    StageGeometry mixed = t < 0.5 ? *this : other;
    mixed.screen = screen.lerp(other.screen, t);
    mixed.cameraRadius = cameraRadius + (other.cameraRadius - cameraRadius) * t;
    if (screenClip || other.screenClip) {
        mixed.screenClip = screenClip.value_or(screen).lerp(other.screenClip.value_or(other.screen), t);
    } else {
        mixed.screenClip.reset();
    }
    if (camera && other.camera) {
        mixed.camera = camera->lerp(*other.camera, t);
        mixed.cameraOpacity = cameraOpacity + (other.cameraOpacity - cameraOpacity) * t;
    } else if (other.camera) {
        mixed.camera = other.camera;
        mixed.cameraOpacity = other.cameraOpacity * t;
    } else if (camera) {
        mixed.camera = camera;
        mixed.cameraOpacity = (1 - t) * cameraOpacity;
    } else {
        mixed.camera.reset();
    }
    return mixed;
}

StageGeometry StageGeometry::scaled(double k) const {
    auto scale = [k](const Rect& r) {
        const Rect s = r.standardized();
        return Rect(s.minX() * k, s.minY() * k, s.width() * k, s.height() * k);
    };
    StageGeometry result = *this;
    result.screen = scale(screen);
    if (screenClip) {
        result.screenClip = scale(*screenClip);
    }
    if (camera) {
        result.camera = scale(*camera);
    }
    result.cameraRadius = cameraRadius * k;
    return result;
}

}  // namespace tavrin
