#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tavrin {

// The eyedropper: a full-screen overlay on every monitor showing a still capture of it with a magnifier around
// the pointer. A click hands back the colour of the pixel under the pointer as canonical hex text; Escape (or
// a right click) hands back nothing.
namespace ScreenColorSampler {

using Completion = std::function<void(std::optional<QString>)>;

// One captured monitor: its geometry in global logical coordinates and its pixels.
struct Capture {
    QRect geometry;
    QImage image;
};

// Captures every screen and starts sampling. A sampling already running is cancelled first.
void sample(Completion completion);
// Starts sampling over the given captures.
void sampleFrom(std::vector<Capture> captures, Completion completion);
// The overlays of the running sampling (empty when none runs).
std::vector<QWidget*> overlays();
bool isSampling();

// The canonical text of the pixel of the capture at a point inside its geometry.
std::optional<QString> colorAt(const Capture& capture, QPoint global);

}  // namespace ScreenColorSampler

}  // namespace tavrin
