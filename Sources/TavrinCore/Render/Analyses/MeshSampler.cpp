#include "TavrinCore/Render/Analyses/MeshSampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include <QImage>
#include <QImageReader>
#include <QPainter>

#include "TavrinCore/Render/Analyses/AnalysisCache.h"
#include "TavrinCore/Render/Analyses/MovieFrames.h"

namespace tavrin::MeshSampler {

namespace {

// Draws the picture stretched over a bitmap of the size and appends its bytes.
void appendFrame(const QImage& picture, int width, int height, std::vector<std::uint8_t>& pixels) {
    QImage bitmap;
    if (picture.width() == width && picture.height() == height &&
        picture.format() == QImage::Format_RGBA8888_Premultiplied) {
        bitmap = picture;
    } else {
        bitmap = QImage(width, height, QImage::Format_RGBA8888_Premultiplied);
        bitmap.fill(Qt::transparent);
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, width, height), picture);
    }
    for (int y = 0; y < height; ++y) {
        const auto* row = bitmap.constScanLine(y);
        pixels.insert(pixels.end(), row, row + static_cast<std::ptrdiff_t>(width) * 4);
    }
}

}  // namespace

std::vector<double> sampleTimes(double durationMs, double framesPerSecond) {
    const double usable = std::max(0.0, durationMs - 1000.0 / std::max(1.0, framesPerSecond));
    if (!(usable > 0)) {
        return {0.0};
    }
    const double step = std::max(250.0, usable / 1799.0);
    std::vector<double> times;
    for (int i = 0;; ++i) {
        const double t = i * step;
        if (t > usable) {
            break;
        }
        times.push_back(t);
    }
    return times;
}

std::filesystem::path cacheFile(const std::filesystem::path& cacheDir, const std::filesystem::path& video) {
    return AnalysisCache::file(cacheDir, "mesh-samples-", video);
}

MeshSamples sampleVideo(const std::filesystem::path& video, bool* complete) {
    MovieFrames movie(video);
    if (!movie.hasVideo()) {
        throw NoFramesError();
    }
    const std::vector<double> times = sampleTimes(movie.durationMs(), movie.track().nominalFrameRate);
    const QSize size = MovieFrames::fitting(movie.displaySize(), maxSide);
    MeshSamples samples;
    samples.width = size.width();
    samples.height = size.height();
    samples.pixels.reserve(times.size() * samples.frameBytes());

    // Neighbouring times often fall on one frame, which is then converted once.
    std::int64_t lastPts = AV_NOPTS_VALUE;
    QImage picture;
    movie.framesAt(times, [&](double ms, const AVFrame* frame) {
        if (frame->best_effort_timestamp != lastPts || lastPts == AV_NOPTS_VALUE || picture.isNull()) {
            picture = movie.upright(frame, size);
            lastPts = frame->best_effort_timestamp;
        }
        if (!picture.isNull()) {
            samples.sourceMs.push_back(ms);
            appendFrame(picture, samples.width, samples.height, samples.pixels);
        }
    });
    const bool whole = !movie.brokeOff();
    if (complete != nullptr) {
        *complete = whole;
    }
    if (samples.sourceMs.empty()) {
        throw NoFramesError();
    }
    return samples;
}

MeshSamples samples(const std::filesystem::path& video, const std::filesystem::path& cacheDir) {
    const std::filesystem::path cache = cacheFile(cacheDir, video);
    if (const std::optional<JSONTree> tree = AnalysisCache::read(cache)) {
        try {
            return JSONTree::decode<MeshSamples>(*tree);
        } catch (const std::exception&) {
            // Sampled anew below.
        }
    }
    bool complete = false;
    MeshSamples fresh = sampleVideo(video, &complete);
    if (complete) {
        AnalysisCache::write(cache, fresh.encode());
    }
    return fresh;
}

MeshSamples samplesOfImage(const std::filesystem::path& image) {
    QImageReader reader(QString::fromStdString(image.string()));
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && !full.isEmpty()) {
        const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        const QSize shown = turned ? full.transposed() : full;
        const QSize fitted = MovieFrames::fitting({double(shown.width()), double(shown.height())}, maxSide);
        reader.setScaledSize(turned ? fitted.transposed() : fitted);
    }
    const QImage picture = reader.read();
    if (picture.isNull()) {
        throw NoFramesError();
    }
    const QSize size = MovieFrames::fitting({double(picture.width()), double(picture.height())}, maxSide);
    MeshSamples samples;
    samples.sourceMs = {0.0};
    samples.width = size.width();
    samples.height = size.height();
    appendFrame(picture, samples.width, samples.height, samples.pixels);
    return samples;
}

}  // namespace tavrin::MeshSampler
