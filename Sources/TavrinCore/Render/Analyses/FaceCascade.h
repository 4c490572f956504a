#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"

namespace cv {
class CascadeClassifier;
}

namespace tavrin {

// A face found in a picture: its box in 0...1 of the upright picture with the origin at the bottom left, and how
// sure the detector is (0...1).
struct DetectedFace {
    Rect box;
    float confidence = 0;
};

// Finds frontal faces with the cascade classifier of OpenCV's data files. One detector serves one thread.
class FaceCascade {
public:
    // Image orientations as the EXIF and image property values number them.
    enum Orientation { up = 1, down = 3, left = 8, right = 6 };

    FaceCascade();
    ~FaceCascade();
    FaceCascade(const FaceCascade&) = delete;
    FaceCascade& operator=(const FaceCascade&) = delete;

    // False when no cascade file could be loaded; faces() then finds none.
    bool isAvailable() const;
    // The faces in an 8-bit grey picture (rows from the top) as stored, turned upright by the orientation first.
    std::vector<DetectedFace> faces(const std::uint8_t* luma, int width, int height, std::ptrdiff_t stride,
                                    int orientation);

private:
    std::unique_ptr<cv::CascadeClassifier> cascade_;
};

}  // namespace tavrin
