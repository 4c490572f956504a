#pragma once

#include <functional>
#include <optional>

#include <QImage>

#include "TavrinCore/Screenshot/ShotObject.h"
#include "TavrinCore/Screenshot/TextFrame.h"

class QPainter;

namespace tavrin {

// Draws single annotation objects. The painter's user space is document points with y up; redactions,
// spotlights and loupes are drawn by the screenshot renderer itself.
namespace ObjectRenderer {

using ImageLookup = std::function<std::optional<QImage>(const ShotFileReference&)>;

// Colours and sizes of objects that lack them.
inline const ShotColor defaultColor{0.976, 0.204, 0.259, 1};
inline constexpr double defaultThickness = 7;
inline constexpr double defaultFontSize = 30;
inline constexpr double defaultTextWidth = 300;

void draw(const ShotObject& object, QPainter& painter, const ImageLookup& images);
TextFrame textFrame(const ShotObject& text);

}  // namespace ObjectRenderer

}  // namespace tavrin
