#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include <QImage>

namespace tavrin {

// Turns a picture into the grey picture text recognition reads best: small pictures enlarged two times, a narrow
// band of grey levels stretched, and the result sharpened.
namespace OCRPrep {

// The prepared grey picture and its factor (2 when enlarged, else 1); the given picture and 1 when it has no
// pixels or can't be prepared.
std::pair<QImage, int> prepare(const QImage& picture);
// Stretches grey levels occupying a band of 16 to 127 levels over the whole range; false (pixels untouched)
// otherwise.
bool stretch(std::span<std::uint8_t> pixels);

}  // namespace OCRPrep

}  // namespace tavrin
