#pragma once

#include <vector>

#include <QImage>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Scanning/FaceDetector.h"
#include "TavrinCore/Scanning/TextReader.h"
#include "TavrinCore/Screenshot/ShotObject.h"

namespace tavrin {

// Finds private text and faces on one still picture, however tall, and turns them into redaction objects of a
// screenshot document. Stateless; safe on any thread.
namespace ScreenshotAutoMask {

inline constexpr int stripRows = 4096;
inline constexpr int stripStep = 3840;
inline constexpr int faceRegionSide = 400;

// The rectangles to cover in picture pixels (origin top left): text finds grown by expandPx, then, when asked,
// face squares; every one clipped to the picture. Errors of the reader or the detector are passed on.
std::vector<Rect> covers(const QImage& picture, const TextReader& reader, const FaceDetector& faceDetector,
                         bool detectFaces, double expandPx);

// One pixelate object per rectangle, in document points with the y axis up.
std::vector<ShotObject> redactions(const std::vector<Rect>& rects, Size imagePixelSize, double retinaFactor);

// The first rows of the strips a picture of the given height is read in, each at most stripRows tall.
std::vector<int> strips(int height);
// The boxes in order, without those overlapping an earlier kept one by an intersection over union above 0.5.
std::vector<Rect> deduped(const std::vector<Rect>& boxes);
// The cover of a face box (pixels, top-left origin): a square of 1.5 times its larger side, raised by 0.15 of its
// height.
Rect faceCover(const Rect& face);

}  // namespace ScreenshotAutoMask

}  // namespace tavrin
