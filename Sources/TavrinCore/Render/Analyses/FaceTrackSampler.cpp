#include "TavrinCore/Render/Analyses/FaceTrackSampler.h"

#include <cmath>
#include <exception>

#include "TavrinCore/Foundation/CancellationError.h"
#include "TavrinCore/Render/Analyses/AnalysisCache.h"
#include "TavrinCore/Render/Analyses/MovieFrames.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace tavrin {

namespace FaceTrackSampler {

int orientation(const AffineTransform& transform) {
    const long a = std::lround(transform.a);
    const long b = std::lround(transform.b);
    if (a == 0 && b == 1) {
        return FaceCascade::right;
    }
    if (a == -1 && b == 0) {
        return FaceCascade::down;
    }
    if (a == 0 && b == -1) {
        return FaceCascade::left;
    }
    return FaceCascade::up;
}

std::optional<Point> largestFaceCenter(const std::vector<DetectedFace>& faces) {
    const DetectedFace* chosen = nullptr;
    for (const DetectedFace& face : faces) {
        if (face.confidence < 0.5F) {
            continue;
        }
        if (chosen == nullptr || face.box.width() * face.box.height() > chosen->box.width() * chosen->box.height()) {
            chosen = &face;
        }
    }
    if (chosen == nullptr) {
        return std::nullopt;
    }
    return Point{chosen->box.midX(), 1 - chosen->box.midY()};
}

std::filesystem::path cacheFile(const std::filesystem::path& cacheDir, const std::filesystem::path& camera) {
    return AnalysisCache::file(cacheDir, "face-track-v2-", camera);
}

std::vector<FaceSample> frameSamples(const std::filesystem::path& camera, std::stop_token stop, bool* complete) {
    MovieFrames movie(camera);
    std::vector<FaceSample> samples;
    if (!movie.hasVideo()) {
        if (complete != nullptr) {
            *complete = true;
        }
        return samples;
    }
    FaceCascade detector;
    const int turn = orientation(movie.track().preferredTransform);
    double next = 0;
    double ms = 0;
    for (;;) {
        if (stop.stop_requested()) {
            throw CancellationError();
        }
        const AVFrame* frame = movie.next(ms);
        if (frame == nullptr) {
            break;
        }
        if (ms < next) {
            continue;
        }
        next = (std::floor(ms / sampleStepMs) + 1) * sampleStepMs;
        // Every format the decoders give holds luma in its first plane, 8 bits deep or the high byte of 16.
        const auto* descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
        std::optional<Point> center;
        if (descriptor != nullptr && (descriptor->flags & AV_PIX_FMT_FLAG_RGB) == 0 && descriptor->comp[0].depth == 8) {
            center = largestFaceCenter(
                detector.faces(frame->data[0], frame->width, frame->height, frame->linesize[0], turn));
        } else {
            const QImage picture = movie.upright(frame, MovieFrames::fitting(movie.displaySize(), 640))
                                       .convertToFormat(QImage::Format_Grayscale8);
            center = largestFaceCenter(detector.faces(picture.constBits(), picture.width(), picture.height(),
                                                      picture.bytesPerLine(), FaceCascade::up));
        }
        samples.push_back({ms, center});
    }
    if (complete != nullptr) {
        *complete = !movie.brokeOff();
    }
    return samples;
}

std::optional<std::vector<FaceSample>> samples(const std::filesystem::path& camera,
                                               const std::filesystem::path& cacheDir) {
    const std::filesystem::path cache = cacheFile(cacheDir, camera);
    // One analysis per cache file; without a cache folder, per movie.
    const std::string key = cache.empty() ? "movie:" + camera.string() : cache.string();
    return FaceTrackWork::shared().samples(key, [camera, cache]() -> FaceTrackWork::Samples {
        if (const std::optional<JSONTree> tree = AnalysisCache::read(cache)) {
            try {
                return JSONTree::decode<std::vector<FaceSample>>(*tree);
            } catch (const std::exception&) {
                // Analysed anew below.
            }
        }
        bool complete = false;
        std::vector<FaceSample> fresh;
        try {
            fresh = frameSamples(camera, {}, &complete);
        } catch (const std::exception&) {
            return std::nullopt;
        }
        if (complete) {
            AnalysisCache::write(cache, JSONTree::encode(fresh));
        }
        return fresh;
    });
}

std::optional<FaceTrackPath> path(const std::filesystem::path& camera, const std::filesystem::path& cacheDir) {
    const std::optional<std::vector<FaceSample>> found = samples(camera, cacheDir);
    if (!found) {
        return std::nullopt;
    }
    return FaceTrackPath::make(*found);
}

}  // namespace FaceTrackSampler

FaceTrackWork& FaceTrackWork::shared() {
    static FaceTrackWork work;
    return work;
}

FaceTrackWork::Samples FaceTrackWork::samples(const std::string& key, std::function<Samples()> work) {
    BackgroundTask<Samples> task;
    bool started = false;
    {
        std::lock_guard guard(lock_);
        const auto found = running_.find(key);
        if (found != running_.end()) {
            task = found->second;
        } else {
            task = startBackgroundTask([work = std::move(work)]() -> Samples {
                try {
                    return work();
                } catch (const std::exception&) {
                    return std::nullopt;
                }
            });
            running_.emplace(key, task);
            started = true;
        }
    }
    Samples result = task.get();
    if (started) {
        std::lock_guard guard(lock_);
        running_.erase(key);
    }
    return result;
}

}  // namespace tavrin
