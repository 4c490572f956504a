#pragma once

#include <QImage>

#include <string>

namespace tavrin::testing {

// The image's file bytes in a format Qt writes, such as "png" or "jpeg".
std::string encodedImage(const QImage& image, const char* format);

}  // namespace tavrin::testing
