#pragma once

#include <functional>
#include <vector>

#include <QImage>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// Finds faces in a frame. Face boxes and regions are normalised to the frame (0 to 1 on both axes) with the
// origin at the lower-left corner. Implementations may be used from any thread.
class FaceDetector {
public:
    virtual ~FaceDetector() = default;
    // All faces of a frame. Throws SensitiveScanError (vision) on failure.
    virtual std::vector<Rect> faces(const QImage& frame) const = 0;
    // Faces per region, one list per region in region order; a detector that cannot search regions reports
    // nothing for them.
    virtual std::vector<std::vector<Rect>> faces(const QImage& frame, const std::vector<Rect>& regions) const;
    // True when faces are only found in photographic picture content.
    virtual bool findsOnlyPictures() const { return false; }
    // Like faces(frame), but only over the candidate regions the predicate accepts.
    virtual std::vector<Rect> faces(const QImage& frame, const std::function<bool(const Rect&)>& searching) const;
};

// Faces with OpenCV's frontal-face cascade, over the whole frame and, when tiled, over overlapping tiles so that
// small faces are found too. Each thread loads its own cascade.
class CascadeFaceDetector final : public FaceDetector {
public:
    static constexpr int tileSide = 800;

    explicit CascadeFaceDetector(bool tiled = true) : tiled_(tiled) {}

    bool tiled() const { return tiled_; }
    // The cascade is trained on photographs; flat interface graphics need not be searched.
    bool findsOnlyPictures() const override { return true; }
    std::vector<Rect> faces(const QImage& frame) const override;
    std::vector<std::vector<Rect>> faces(const QImage& frame, const std::vector<Rect>& regions) const override;
    std::vector<Rect> faces(const QImage& frame, const std::function<bool(const Rect&)>& searching) const override;

    // Overlapping square tiles covering a picture, in pixels with the origin at the top left; none when the
    // picture fits in one tile.
    static std::vector<Rect> tiles(int width, int height, int side);
    // One box per face of boxes found in overlapping regions: largest first, dropping a box whose intersection
    // over union with a kept one exceeds 0.3.
    static std::vector<Rect> merged(std::vector<Rect> boxes);
    // Runs body over contiguous slices of 0..<count on several threads (one slice per 4 items at least, at most
    // one per processor) and joins the results in order; throws the first error a slice threw.
    using SliceBody = std::function<std::vector<std::vector<Rect>>(int begin, int end)>;
    static std::vector<std::vector<Rect>> inParallel(int count, const SliceBody& body);
    // The file of the cascade: TAVRIN_FACE_CASCADE when set, else the one opencv-data installs.
    static std::string cascadePath();

private:
    bool tiled_;
};

// Intersection over union of two rectangles; 0 when they do not meet.
double intersectionOverUnion(const Rect& a, const Rect& b);

}  // namespace tavrin
