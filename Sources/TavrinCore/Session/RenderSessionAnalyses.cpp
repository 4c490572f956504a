#include <exception>

#include "TavrinCore/Render/Analyses/CutoutSpanSampler.h"
#include "TavrinCore/Render/Analyses/FaceTrackSampler.h"
#include "TavrinCore/Render/Analyses/MeshSampler.h"
#include "TavrinCore/Session/RenderSession.h"

namespace tavrin {

namespace {

constexpr double defaultMeshIntensity = 0.75;

struct MeshJob {
    std::string id;
    double baseMs = 0;
    std::filesystem::path file;
    bool isImage = false;
};

// The host video first, then each job in order; sources that can't be sampled are left out.
std::vector<RenderSession::MeshPart> sampleMeshParts(const std::filesystem::path& hostVideo,
                                                     const std::filesystem::path& cacheDir,
                                                     const std::vector<MeshJob>& jobs) {
    std::vector<RenderSession::MeshPart> parts;
    try {
        parts.push_back({std::nullopt, 0, MeshSampler::samples(hostVideo, cacheDir)});
    } catch (const std::exception&) {
        // The host recording gives no colours; the clips may.
    }
    for (const MeshJob& job : jobs) {
        try {
            MeshSamples samples =
                job.isImage ? MeshSampler::samplesOfImage(job.file) : MeshSampler::samples(job.file, cacheDir);
            parts.push_back({job.id, job.baseMs, std::move(samples)});
        } catch (const std::exception&) {
            // Skipped.
        }
    }
    return parts;
}

}  // namespace

void RenderSession::prepareMesh() {
    if (config().styles.background.type != BackgroundConfig::meshType) {
        return;
    }
    BackgroundTask<MeshParts> task;
    {
        const std::lock_guard lock(meshLock_);
        if (!meshState_.task) {
            std::vector<MeshJob> jobs;
            for (const ClipSource& source : doc_->sources) {
                const auto media = media_.sources.find(source.id);
                if (media == media_.sources.end()) {
                    continue;
                }
                if (const SourceMedia::Image* image = media->second.image()) {
                    jobs.push_back({source.id, source.baseMs, image->path, true});
                } else if (const SourceMedia::Video* video = media->second.video()) {
                    jobs.push_back({source.id, source.baseMs, video->path, false});
                } else if (const SourceMedia::Recording* recording = media->second.recording()) {
                    if (recording->media) {
                        jobs.push_back({source.id, source.baseMs, recording->media->videoPath, false});
                    }
                }
            }
            std::filesystem::path cacheDir;
            try {
                cacheDir = doc_->cachePath();
            } catch (const std::exception&) {
                // Sampled without a cache.
            }
            meshState_.task = startBackgroundTask([host = media_.videoPath, cacheDir, jobs = std::move(jobs)] {
                return std::make_shared<const std::vector<MeshPart>>(sampleMeshParts(host, cacheDir, jobs));
            });
        }
        task = *meshState_.task;
    }
    MeshParts parts = task.get();
    if (parts && !parts->empty()) {
        const std::lock_guard lock(meshLock_);
        meshState_.parts = std::move(parts);
    }
}

Rect01 RenderSession::meshCrop(const MeshPart& part) const {
    if (!part.sourceID) {
        return config().crop.rect01;
    }
    const ClipSource* clip = nullptr;
    for (const ClipSource& source : doc_->sources) {
        if (source.id == *part.sourceID) {
            clip = &source;
            break;
        }
    }
    const auto media = media_.sources.find(*part.sourceID);
    if (media != media_.sources.end()) {
        if (const SourceMedia::Recording* recording = media->second.recording()) {
            return clip != nullptr && clip->crop ? *clip->crop : recording->crop01;
        }
    }
    return clip != nullptr && clip->crop ? *clip->crop : Rect01::full();
}

void RenderSession::rebuildMeshTrack() {
    const std::shared_ptr<const TimelineMap> timeline = tracks()->timeline;
    const ProjectConfig drawn = config();
    const double intensity =
        drawn.styles.background.mesh ? drawn.styles.background.mesh->intensity : defaultMeshIntensity;
    MeshParts parts;
    {
        const std::lock_guard lock(meshLock_);
        parts = meshState_.parts;
        if (!parts) {
            meshState_.track = nullptr;
            return;
        }
    }
    std::vector<Rect01> crops;
    crops.reserve(parts->size());
    for (const MeshPart& part : *parts) {
        crops.push_back(meshCrop(part));
    }

    const std::lock_guard lock(meshLock_);
    MeshState& state = meshState_;
    if (!state.source || !state.sourceCrops || *state.sourceCrops != crops) {
        std::vector<std::pair<double, MeshSourcePalettes>> placed;
        placed.reserve(parts->size());
        for (std::size_t i = 0; i < parts->size(); ++i) {
            placed.emplace_back((*parts)[i].baseMs, MeshSourcePalettes((*parts)[i].samples, crops[i]));
        }
        state.source = MeshSourcePalettes::joined(std::move(placed));
        state.sourceCrops = crops;
        state.mapped.reset();
    }
    if (!state.mapped || !state.mapped->intensity() || *state.mapped->intensity() != intensity) {
        state.mapped = state.source ? std::optional(state.source->mapped(intensity)) : std::nullopt;
    }
    if (!state.mapped) {
        state.track = nullptr;
        return;
    }
    state.track = std::make_shared<const MeshPaletteTrack>(*state.mapped, timeline ? *timeline : TimelineMap());
}

std::shared_ptr<const MeshPaletteTrack> RenderSession::meshTrack() const {
    const std::lock_guard lock(meshLock_);
    return meshState_.track;
}

bool RenderSession::prepareCutout() {
    if (!media_.cameraPath) {
        return false;
    }
    BackgroundTask<std::optional<CutoutSpan>> task;
    {
        const std::lock_guard lock(cutoutLock_);
        if (cutoutSpan_) {
            return false;
        }
        if (!cutoutTask_) {
            std::filesystem::path cacheDir;
            try {
                cacheDir = doc_->cachePath();
            } catch (const std::exception&) {
                // Measured without a cache.
            }
            cutoutTask_ = startBackgroundTask(
                [camera = *media_.cameraPath, cacheDir] { return CutoutSpanSampler::span(camera, cacheDir); });
        }
        task = *cutoutTask_;
    }
    const std::optional<CutoutSpan> span = task.get();
    if (!span) {
        return false;
    }
    const std::lock_guard lock(cutoutLock_);
    if (cutoutSpan_) {
        return false;
    }
    cutoutSpan_ = span;
    return true;
}

bool RenderSession::prepareFaceTrack(std::stop_token stop) {
    if (!config().camera.enableFaceTracking.value_or(false) || !media_.cameraPath) {
        return false;
    }
    BackgroundTask<std::optional<FaceTrackPath>> task;
    {
        const std::lock_guard lock(faceLock_);
        if (facePath_) {
            return false;
        }
        if (!faceTask_) {
            std::filesystem::path cacheDir;
            try {
                cacheDir = doc_->cachePath();
            } catch (const std::exception&) {
                // Measured without a cache.
            }
            faceTask_ = startBackgroundTask(
                [camera = *media_.cameraPath, cacheDir] { return FaceTrackSampler::path(camera, cacheDir); });
        }
        task = *faceTask_;
    }
    const std::optional<FaceTrackPath> path = awaitCancellable(task, stop);
    if (!path) {
        return false;
    }
    const std::lock_guard lock(faceLock_);
    if (facePath_) {
        return false;
    }
    facePath_ = path;
    return true;
}

std::optional<FaceTrackPath> RenderSession::faceTrack() const {
    const std::lock_guard lock(faceLock_);
    return facePath_;
}

}  // namespace tavrin
