#pragma once

#include <filesystem>

#include <QImage>

#include "TavrinCore/Screenshot/ImageFormat.h"

namespace tavrin {

// Pixel operations on saved shots. Every result is a fresh 8-bit sRGB picture with premultiplied alpha
// (Format_RGBA8888_Premultiplied); a null picture means it could not be made.
namespace ShotImageOps {

enum class Operation { rotateLeft, flipHorizontal, scaleToOneX };

// Each side × factor, rounded half away from zero and at least 1, with smooth interpolation.
QImage scaled(const QImage& image, double factor);
// Turned 90° to the left: the top edge becomes the left edge.
QImage rotatedLeft(const QImage& image);
QImage flippedHorizontally(const QImage& image);
// Enlarged sharply: whole factors as blocks of nearest neighbours, others by Lanczos and then sharpened (on the
// shared screenshot GPU renderer, when there is one) more the further above 1 they are. Factors of 1 or less scale.
QImage resampled(const QImage& image, double factor);
// The sharpening amount of resampling by a factor: full × t²(3 − 2t) with t = 4(factor − 1) in 0…1.
double sharpeningAmount(double factor);

// Rewrites a saved image file with the operation and answers the file's path, which changes when scaling to 1×
// drops an "@2x" or "@3x" suffix (never onto an existing file: the name is made unique). Throws ImageEncoderError
// (encodingFailed) when the file does not decode, and the write's FileSystemError when it cannot be written; the
// input then stays as it was.
std::filesystem::path apply(Operation operation, const std::filesystem::path& file, ImageQuality quality);

}  // namespace ShotImageOps

}  // namespace tavrin
