#include "TavrinCore/Scanning/ScreenshotAutoMask.h"

#include <algorithm>

#include "TavrinCore/Privacy/SensitiveText.h"
#include "TavrinCore/Screenshot/ShotAutoRedact.h"

namespace tavrin::ScreenshotAutoMask {

namespace {

std::vector<Rect> faceBoxes(const QImage& picture, const FaceDetector& detector) {
    const int w = picture.width();
    const int h = picture.height();
    // The frame as the detectors take it: premultiplied 32-bit BGRA in memory order.
    const QImage buffer = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (buffer.isNull()) {
        return {};
    }
    // No picture map is kept for still pictures, so every region counts as holding a picture.
    auto holdsPicture = [](const Rect&) { return true; };
    std::vector<Rect> regions;
    for (const Rect& tile : CascadeFaceDetector::tiles(w, h, faceRegionSide)) {
        const Rect region(tile.minX() / w, 1 - tile.maxY() / h, tile.width() / w, tile.height() / h);
        if (holdsPicture(region)) {
            regions.push_back(region);
        }
    }
    std::vector<Rect> found = detector.faces(buffer, holdsPicture);
    for (std::vector<Rect>& list : detector.faces(buffer, regions)) {
        found.insert(found.end(), list.begin(), list.end());
    }
    std::vector<Rect> boxes;
    for (const Rect& face : CascadeFaceDetector::merged(std::move(found))) {
        boxes.push_back(faceCover(Rect(face.minX() * w, (1 - face.maxY()) * h, face.width() * w, face.height() * h)));
    }
    return boxes;
}

}  // namespace

std::vector<int> strips(int height) {
    if (height <= stripRows) {
        return {0};
    }
    std::vector<int> starts;
    for (int start = 0; start + stripRows < height; start += stripStep) {
        starts.push_back(start);
    }
    starts.push_back(height - stripRows);
    return starts;
}

std::vector<Rect> deduped(const std::vector<Rect>& boxes) {
    std::vector<Rect> kept;
    for (const Rect& box : boxes) {
        if (std::none_of(kept.begin(), kept.end(),
                         [&](const Rect& other) { return intersectionOverUnion(box, other) > 0.5; })) {
            kept.push_back(box);
        }
    }
    return kept;
}

Rect faceCover(const Rect& face) {
    const double half = 0.75 * std::max(face.width(), face.height());
    const double cx = face.midX();
    const double cy = face.midY() - 0.15 * face.height();
    return Rect(cx - half, cy - half, 2 * half, 2 * half);
}

std::vector<Rect> covers(const QImage& picture, const TextReader& reader, const FaceDetector& faceDetector,
                         bool detectFaces, double expandPx) {
    const int w = picture.width();
    const int h = picture.height();
    std::vector<Rect> found;
    for (const int start : strips(h)) {
        const bool whole = start == 0 && h <= stripRows;
        const QImage strip = whole ? picture : picture.copy(0, start, w, std::min(stripRows, h - start));
        if (strip.isNull()) {
            continue;
        }
        for (const TextFind& find : SensitiveText::find(reader.read(strip), {})) {
            found.emplace_back(find.box.x(), find.box.y() + start, find.box.width(), find.box.height());
        }
    }
    std::vector<Rect> result;
    for (const Rect& box : deduped(found)) {
        result.emplace_back(box.x() - expandPx, box.y() - expandPx, box.width() + 2 * expandPx,
                            box.height() + 2 * expandPx);
    }
    if (detectFaces) {
        const std::vector<Rect> faces = faceBoxes(picture, faceDetector);
        result.insert(result.end(), faces.begin(), faces.end());
    }
    const Rect bounds(0, 0, w, h);
    std::vector<Rect> clipped;
    for (const Rect& cover : result) {
        const Rect inside = cover.standardized().intersection(bounds);
        if (!inside.isNull() && inside.width() > 0 && inside.height() > 0) {
            clipped.push_back(inside);
        }
    }
    return clipped;
}

std::vector<ShotObject> redactions(const std::vector<Rect>& rects, Size imagePixelSize, double retinaFactor) {
    return ShotAutoRedact::redactions(rects, imagePixelSize.height, retinaFactor);
}

}  // namespace tavrin::ScreenshotAutoMask
