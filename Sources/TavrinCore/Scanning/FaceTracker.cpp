#include "TavrinCore/Scanning/FaceTracker.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "TavrinCore/Scanning/TileChanges.h"

namespace tavrin {

namespace {

cv::Rect pixelRect(const Rect& box, int width, int height) {
    const int x0 = std::clamp(static_cast<int>(std::lround(box.minX() * width)), 0, width);
    const int x1 = std::clamp(static_cast<int>(std::lround(box.maxX() * width)), 0, width);
    const int y0 = std::clamp(static_cast<int>(std::lround((1 - box.maxY()) * height)), 0, height);
    const int y1 = std::clamp(static_cast<int>(std::lround((1 - box.minY()) * height)), 0, height);
    return {x0, y0, x1 - x0, y1 - y0};
}

cv::Mat grey(const QImage& frame, const cv::Rect& area) {
    const cv::Mat bgra(frame.height(), frame.width(), CV_8UC4, const_cast<uchar*>(frame.constBits()),
                       static_cast<std::size_t>(frame.bytesPerLine()));
    cv::Mat result;
    cv::cvtColor(bgra(area), result, cv::COLOR_BGRA2GRAY);
    return result;
}

}  // namespace

FaceTracker::FaceTracker(const QImage& frame, const Rect& box) : box_(box) {
    if (frame.isNull() || !isBGRAPicture(frame)) {
        return;
    }
    const cv::Rect area = pixelRect(box, frame.width(), frame.height());
    if (area.width < 4 || area.height < 4) {
        return;
    }
    const cv::Mat patch = grey(frame, area);
    cv::Scalar mean;
    cv::Scalar deviation;
    cv::meanStdDev(patch, mean, deviation);
    if (deviation[0] < 1) {
        return;
    }
    patchWidth_ = area.width;
    patchHeight_ = area.height;
    patch_.assign(patch.datastart, patch.dataend);
    box_ = Rect(static_cast<double>(area.x) / frame.width(), 1 - static_cast<double>(area.y + area.height) / frame.height(),
                static_cast<double>(area.width) / frame.width(), static_cast<double>(area.height) / frame.height());
}

std::optional<FaceTracker::Observation> FaceTracker::perform(const QImage& frame) {
    if (patch_.empty() || frame.isNull() || !isBGRAPicture(frame)) {
        return std::nullopt;
    }
    const int W = frame.width();
    const int H = frame.height();
    const cv::Rect last = pixelRect(box_, W, H);
    const int reach = std::max(patchWidth_, patchHeight_) / 2 + 2;
    const int x0 = std::max(0, last.x - reach);
    const int y0 = std::max(0, last.y - reach);
    const int x1 = std::min(W, last.x + patchWidth_ + reach);
    const int y1 = std::min(H, last.y + patchHeight_ + reach);
    if (x1 - x0 < patchWidth_ || y1 - y0 < patchHeight_) {
        return std::nullopt;
    }
    const cv::Mat window = grey(frame, cv::Rect(x0, y0, x1 - x0, y1 - y0));
    const cv::Mat patch(patchHeight_, patchWidth_, CV_8UC1, patch_.data());
    cv::Mat scores;
    cv::matchTemplate(window, patch, scores, cv::TM_CCOEFF_NORMED);
    double best = 0;
    cv::Point at;
    cv::minMaxLoc(scores, nullptr, &best, nullptr, &at);
    if (!std::isfinite(best)) {
        best = 0;
    }
    const int x = x0 + at.x;
    const int y = y0 + at.y;
    box_ = Rect(static_cast<double>(x) / W, 1 - static_cast<double>(y + patchHeight_) / H,
                static_cast<double>(patchWidth_) / W, static_cast<double>(patchHeight_) / H);
    return Observation{box_, static_cast<float>(best)};
}

}  // namespace tavrin
