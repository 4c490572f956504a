#include "TavrinCore/Scanning/FaceDetector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include "TavrinCore/Privacy/SensitiveScanError.h"

namespace tavrin {

namespace {

// The smallest face looked for in a region: 24 pixels, or a twentieth of the region's shorter side, so that the
// whole frame finds the large faces and the tiles the small ones.
int minimumFaceSide(int regionWidth, int regionHeight) {
    return std::max(24, std::min(regionWidth, regionHeight) / 20);
}

cv::CascadeClassifier& threadCascade() {
    thread_local std::unique_ptr<cv::CascadeClassifier> cascade;
    if (!cascade) {
        auto loaded = std::make_unique<cv::CascadeClassifier>();
        bool ok = false;
        try {
            ok = loaded->load(CascadeFaceDetector::cascadePath());
        } catch (const cv::Exception&) {
            ok = false;
        }
        if (!ok || loaded->empty()) {
            throw SensitiveScanError::vision("The face detection model could not be loaded");
        }
        cascade = std::move(loaded);
    }
    return *cascade;
}

cv::Mat greyMat(const QImage& frame) {
    const QImage grey = frame.convertToFormat(QImage::Format_Grayscale8);
    cv::Mat view(grey.height(), grey.width(), CV_8UC1, const_cast<uchar*>(grey.constBits()),
                 static_cast<std::size_t>(grey.bytesPerLine()));
    cv::Mat owned = view.clone();
    cv::equalizeHist(owned, owned);
    return owned;
}

std::vector<Rect> facesInRegion(const cv::Mat& grey, const Rect& region) {
    const double w = grey.cols;
    const double h = grey.rows;
    // Normalised with the origin at the bottom left, to pixels with the origin at the top left.
    const int x0 = std::clamp(static_cast<int>(std::floor(region.minX() * w)), 0, grey.cols);
    const int x1 = std::clamp(static_cast<int>(std::ceil(region.maxX() * w)), 0, grey.cols);
    const int y0 = std::clamp(static_cast<int>(std::floor((1 - region.maxY()) * h)), 0, grey.rows);
    const int y1 = std::clamp(static_cast<int>(std::ceil((1 - region.minY()) * h)), 0, grey.rows);
    const int side = minimumFaceSide(x1 - x0, y1 - y0);
    if (x1 - x0 < side || y1 - y0 < side) {
        return {};
    }
    std::vector<cv::Rect> found;
    try {
        threadCascade().detectMultiScale(grey(cv::Rect(x0, y0, x1 - x0, y1 - y0)), found, 1.05, 3, 0,
                                         cv::Size(side, side));
    } catch (const cv::Exception& error) {
        throw SensitiveScanError::vision(error.what());
    }
    std::vector<Rect> boxes;
    boxes.reserve(found.size());
    for (const cv::Rect& face : found) {
        const double px = x0 + face.x;
        const double py = y0 + face.y;
        boxes.emplace_back(px / w, 1 - (py + face.height) / h, face.width / w, face.height / h);
    }
    return boxes;
}

}  // namespace

double intersectionOverUnion(const Rect& a, const Rect& b) {
    const Rect shared = a.intersection(b);
    if (shared.isNull() || shared.isEmpty()) {
        return 0;
    }
    const double overlap = shared.width() * shared.height();
    const double total = a.width() * a.height() + b.width() * b.height() - overlap;
    return total > 0 ? overlap / total : 0;
}

std::vector<std::vector<Rect>> FaceDetector::faces(const QImage&, const std::vector<Rect>& regions) const {
    return std::vector<std::vector<Rect>>(regions.size());
}

std::vector<Rect> FaceDetector::faces(const QImage& frame, const std::function<bool(const Rect&)>&) const {
    return faces(frame);
}

std::string CascadeFaceDetector::cascadePath() {
    if (const char* path = std::getenv("TAVRIN_FACE_CASCADE"); path != nullptr && *path != '\0') {
        return path;
    }
    return "/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml";
}

std::vector<Rect> CascadeFaceDetector::faces(const QImage& frame) const {
    return faces(frame, [](const Rect&) { return true; });
}

std::vector<Rect> CascadeFaceDetector::faces(const QImage& frame,
                                             const std::function<bool(const Rect&)>& searching) const {
    const int w = frame.width();
    const int h = frame.height();
    if (w < 1 || h < 1) {
        return {};
    }
    std::vector<Rect> candidates = {Rect(0, 0, 1, 1)};
    if (tiled_) {
        for (const Rect& tile : tiles(w, h, tileSide)) {
            candidates.emplace_back(tile.x() / w, tile.y() / h, tile.width() / w, tile.height() / h);
        }
    }
    std::vector<Rect> kept;
    std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(kept), searching);
    if (kept.empty()) {
        return {};
    }
    std::vector<Rect> all;
    for (std::vector<Rect>& found : faces(frame, kept)) {
        all.insert(all.end(), found.begin(), found.end());
    }
    return merged(std::move(all));
}

std::vector<std::vector<Rect>> CascadeFaceDetector::faces(const QImage& frame, const std::vector<Rect>& regions) const {
    if (regions.empty() || frame.isNull()) {
        return std::vector<std::vector<Rect>>(regions.size());
    }
    const cv::Mat grey = greyMat(frame);
    return inParallel(static_cast<int>(regions.size()), [&](int begin, int end) {
        std::vector<std::vector<Rect>> lists;
        for (int i = begin; i < end; ++i) {
            lists.push_back(facesInRegion(grey, regions[static_cast<std::size_t>(i)]));
        }
        return lists;
    });
}

std::vector<Rect> CascadeFaceDetector::tiles(int width, int height, int side) {
    if (side >= width && side >= height) {
        return {};
    }
    auto starts = [side](int length) {
        if (side >= length) {
            return std::vector<int>{0};
        }
        const double n = std::ceil(static_cast<double>(length - side) / static_cast<double>(side / 2));
        std::vector<int> values;
        for (int k = 0; k <= static_cast<int>(n); ++k) {
            values.push_back(static_cast<int>(std::round(k * (length - side) / n)));
        }
        return values;
    };
    std::vector<Rect> result;
    for (int y : starts(height)) {
        for (int x : starts(width)) {
            result.emplace_back(x, y, std::min(width, side), std::min(height, side));
        }
    }
    return result;
}

std::vector<Rect> CascadeFaceDetector::merged(std::vector<Rect> boxes) {
    std::stable_sort(boxes.begin(), boxes.end(),
                     [](const Rect& a, const Rect& b) { return a.width() * a.height() > b.width() * b.height(); });
    std::vector<Rect> kept;
    for (const Rect& box : boxes) {
        const bool overlaps = std::any_of(kept.begin(), kept.end(),
                                          [&](const Rect& other) { return intersectionOverUnion(box, other) > 0.3; });
        if (!overlaps) {
            kept.push_back(box);
        }
    }
    return kept;
}

std::vector<std::vector<Rect>> CascadeFaceDetector::inParallel(int count, const SliceBody& body) {
    const int processors = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    const int workers = std::min(count / 4, processors);
    if (workers < 2) {
        return count > 0 ? body(0, count) : std::vector<std::vector<Rect>>{};
    }
    std::mutex lock;
    std::vector<std::vector<std::vector<Rect>>> slots(static_cast<std::size_t>(workers));
    std::exception_ptr error;
    {
        std::vector<std::jthread> threads;
        for (int k = 0; k < workers; ++k) {
            threads.emplace_back([&, k] {
                try {
                    auto result = body(k * count / workers, (k + 1) * count / workers);
                    const std::lock_guard guard(lock);
                    slots[static_cast<std::size_t>(k)] = std::move(result);
                } catch (...) {
                    const std::lock_guard guard(lock);
                    if (!error) {
                        error = std::current_exception();
                    }
                }
            });
        }
    }
    if (error) {
        std::rethrow_exception(error);
    }
    std::vector<std::vector<Rect>> joined;
    for (auto& slot : slots) {
        std::move(slot.begin(), slot.end(), std::back_inserter(joined));
    }
    return joined;
}

}  // namespace tavrin
