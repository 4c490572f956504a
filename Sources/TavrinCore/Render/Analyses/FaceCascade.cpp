#include "TavrinCore/Render/Analyses/FaceCascade.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

namespace tavrin {

namespace {

// Debian's opencv-data; the first cascade that loads is used.
constexpr std::array<const char*, 2> faceCascadeFiles = {
    "/usr/share/opencv4/haarcascades/haarcascade_frontalface_alt2.xml",
    "/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml",
};
// Pictures are searched at most this large on their longer side.
constexpr int faceSearchSide = 640;
constexpr int faceMinNeighbours = 3;

}  // namespace

FaceCascade::FaceCascade() {
    for (const char* file : faceCascadeFiles) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error)) {
            continue;
        }
        auto cascade = std::make_unique<cv::CascadeClassifier>();
        if (cascade->load(file) && !cascade->empty()) {
            cascade_ = std::move(cascade);
            return;
        }
    }
}

FaceCascade::~FaceCascade() = default;

bool FaceCascade::isAvailable() const {
    return cascade_ != nullptr;
}

std::vector<DetectedFace> FaceCascade::faces(const std::uint8_t* luma, int width, int height, std::ptrdiff_t stride,
                                              int orientation) {
    std::vector<DetectedFace> found;
    if (!cascade_ || luma == nullptr || width <= 0 || height <= 0) {
        return found;
    }
    const cv::Mat stored(height, width, CV_8UC1, const_cast<std::uint8_t*>(luma), static_cast<std::size_t>(stride));
    const double scale = std::min(1.0, static_cast<double>(faceSearchSide) / std::max(width, height));
    cv::Mat small;
    if (scale < 1) {
        cv::resize(stored, small, cv::Size(), scale, scale, cv::INTER_AREA);
    } else {
        small = stored;
    }
    cv::Mat upright;
    switch (orientation) {
        case right:
            cv::rotate(small, upright, cv::ROTATE_90_CLOCKWISE);
            break;
        case down:
            cv::rotate(small, upright, cv::ROTATE_180);
            break;
        case left:
            cv::rotate(small, upright, cv::ROTATE_90_COUNTERCLOCKWISE);
            break;
        default:
            upright = small;
            break;
    }
    cv::Mat equalized;
    cv::equalizeHist(upright, equalized);
    std::vector<cv::Rect> boxes;
    std::vector<int> neighbours;
    const int minSide = std::max(20, std::min(equalized.cols, equalized.rows) / 12);
    cascade_->detectMultiScale(equalized, boxes, neighbours, 1.1, faceMinNeighbours, 0, cv::Size(minSide, minSide));
    const double w = equalized.cols;
    const double h = equalized.rows;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const cv::Rect& b = boxes[i];
        const double count = i < neighbours.size() ? neighbours[i] : faceMinNeighbours + 1;
        DetectedFace face;
        face.box = Rect(b.x / w, 1 - (b.y + b.height) / h, b.width / w, b.height / h);
        face.confidence = static_cast<float>(count / (count + faceMinNeighbours));
        found.push_back(face);
    }
    return found;
}

}  // namespace tavrin
