#include "TavrinCore/Render/Analyses/CutoutSpanSampler.h"

#include <cmath>
#include <exception>

#include "TavrinCore/Render/Analyses/AnalysisCache.h"
#include "TavrinCore/Render/Analyses/MovieFrames.h"

namespace tavrin::CutoutSpanSampler {

namespace {

std::optional<CutoutSpan> personSpanOf(const QImage& picture, PersonSegmentation& segmentation) {
    std::optional<QImage> matte = segmentation.mask(picture);
    if (!matte || matte->isNull()) {
        return std::nullopt;
    }
    const QImage grey = matte->convertToFormat(QImage::Format_Grayscale8);
    const int width = grey.width();
    const int height = grey.height();
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = grey.constScanLine(y);
        bytes.insert(bytes.end(), row, row + width);
    }
    return CutoutSpan::frameSpan(bytes, width, height);
}

}  // namespace

std::vector<double> sampleTimes(double durationMs) {
    if (!(durationMs > 0) || !std::isfinite(durationMs)) {
        return {0.0};
    }
    std::vector<double> times;
    for (int i = 0; i < sampleCount; ++i) {
        times.push_back((i + 0.5) * durationMs * 0.0625);
    }
    return times;
}

std::filesystem::path cacheFile(const std::filesystem::path& cacheDir, const std::filesystem::path& camera) {
    return AnalysisCache::file(cacheDir, "cutout-span-v2-", camera);
}

std::vector<CutoutSpan> frameSpans(const std::filesystem::path& camera, PersonSegmentation& segmentation) {
    MovieFrames movie(camera);
    std::vector<CutoutSpan> spans;
    if (!movie.hasVideo()) {
        return spans;
    }
    const QSize size = MovieFrames::fitting(movie.displaySize(), maxSide);
    movie.framesAt(sampleTimes(movie.durationMs()), [&](double, const AVFrame* frame) {
        const QImage picture = movie.upright(frame, size);
        if (picture.isNull()) {
            return;
        }
        if (std::optional<CutoutSpan> span = personSpanOf(picture, segmentation)) {
            spans.push_back(*span);
        }
    });
    return spans;
}

std::optional<CutoutSpan> span(const std::filesystem::path& camera, const std::filesystem::path& cacheDir,
                               PersonSegmentation& segmentation) {
    const std::filesystem::path cache = cacheFile(cacheDir, camera);
    if (const std::optional<JSONTree> tree = AnalysisCache::read(cache)) {
        try {
            const JSONDecoder decoder(*tree);
            if (tree->isObject()) {
                return decoder.optional<CutoutSpan>("span");
            }
        } catch (const std::exception&) {
            // Measured anew below.
        }
    }
    if (!segmentation.isAvailable()) {
        return std::nullopt;
    }
    std::vector<CutoutSpan> spans;
    try {
        spans = frameSpans(camera, segmentation);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const std::optional<CutoutSpan> result = CutoutSpan::combined(spans);
    JSONTree cached = JSONTree::object();
    if (result) {
        cached["span"] = result->encode();
    }
    AnalysisCache::write(cache, cached);
    return result;
}

}  // namespace tavrin::CutoutSpanSampler
