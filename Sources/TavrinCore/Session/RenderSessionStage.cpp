#include <algorithm>
#include <cmath>

#include "TavrinCore/Assets/DeviceCatalog.h"
#include "TavrinCore/Foundation/NumberText.h"
#include "TavrinCore/Media/ClipPlacement.h"
#include "TavrinCore/Model/LayoutEditing.h"
#include "TavrinCore/Model/SourceSpans.h"
#include "TavrinCore/Session/SessionTime.h"
#include "TavrinCore/Session/RenderSession.h"

namespace tavrin {

namespace {

// Width ÷ height with the height taken as at least 1.
double aspectOf(Size size) {
    return size.width / std::max(1.0, size.height);
}

Size scaled(Size size, double k) {
    return {size.width * k, size.height * k};
}

// A device frame scaled so that its opening is as wide as the content.
Size aroundDevice(Size content, const DeviceFrames::Frame& device) {
    return scaled(device.size, content.width / device.hole.width());
}

std::optional<Bounds> firstSessionBounds(const Recorder* recorder) {
    if (!recorder || !recorder->sessions || recorder->sessions->empty()) {
        return std::nullopt;
    }
    return recorder->sessions->front().bounds;
}

}  // namespace

// --- Recording size, crop and device frame

Size RenderSession::recordingSize() const {
    const Size video = media_.videoSize;
    const auto bounds = firstSessionBounds(doc_->recording().displayRecorder());
    if (!bounds) {
        return video;
    }
    const double bw = bounds->width;
    const double bh = bounds->height;
    if (bw > 0 && bh > 0 && std::abs(bw / bh - video.width / video.height) < 0.02) {
        return {bw, bh};
    }
    return video;
}

Size RenderSession::croppedRecordingSize() const {
    const Size size = recordingSize();
    const Rect01& crop = doc_->config.crop.rect01;
    return {size.width * crop.width, size.height * crop.height};
}

const std::optional<std::string>& RenderSession::autoFrameKey() const {
    std::call_once(autoFrameKeyOnce_, [this] {
        const Size size = croppedRecordingSize();
        if (const auto& catalog = DeviceCatalog::available()) {
            autoFrameKey_ = catalog->automaticKey(size);
        } else {
            autoFrameKey_ = DeviceFrames::shared().bestKey(aspectOf(size));
        }
    });
    return autoFrameKey_;
}

std::optional<DeviceFrames::Frame> RenderSession::deviceFrame() const {
    const ProjectConfig& stored = doc_->config;
    if (!doc_->recording().isExternalDevice() || !stored.device.enableMockup) {
        return std::nullopt;
    }
    const std::optional<std::string> key = stored.device.frameKey.value ? stored.device.frameKey.value : autoFrameKey();
    if (!key) {
        return std::nullopt;
    }
    return DeviceFrames::shared().frame(*key);
}

Size RenderSession::contentSize() const {
    const Size cropped = croppedRecordingSize();
    if (const auto device = deviceFrame()) {
        return aroundDevice(cropped, *device);
    }
    return cropped;
}

std::optional<RenderSession::ClipShape> RenderSession::clipShape(const ClipSource& source) const {
    const Rect01& crop = config().crop.rect01;
    auto rectText = [](const Rect01& r) {
        return NumberText::description(r.x) + "," + NumberText::description(r.y) + "," +
               NumberText::description(r.width) + "," + NumberText::description(r.height);
    };
    const std::string key = source.id + "|" + (source.fit == ClipFit::fill ? "fill" : "fit") + "|" +
                            (source.deviceFrame ? (*source.deviceFrame ? "true" : "false") : "nil") + "|" +
                            rectText(crop) + "|" + (source.crop ? rectText(*source.crop) : "nil") + "|" + source.path;
    {
        const std::lock_guard lock(clipShapesLock_);
        if (const auto found = clipShapes_.find(key); found != clipShapes_.end()) {
            return found->second;
        }
    }
    const auto entry = media_.sources.find(source.id);
    if (entry == media_.sources.end()) {
        return std::nullopt;
    }
    const SourceMedia& clip = entry->second;
    const Rect host = ClipPlacement::target(media_.videoSize, crop);
    const Rect picture = clip.pictureRect(source.crop);
    const Rect region = ClipPlacement::transform(picture, host, source.fit).apply(picture).intersection(host);
    if (region.isNull() || !(region.width() > 0) || !(region.height() > 0)) {
        return std::nullopt;
    }
    const double unitsPerPixel = recordingSize().width * crop.width / std::max(1.0, host.width());
    Size content = scaled(region.size, unitsPerPixel);
    const double regionAspect = region.width() / region.height();

    std::optional<DeviceFrames::Frame> device;
    DeviceFrames& frames = DeviceFrames::shared();
    if (clip.video()) {
        if (const auto bestKey = frames.bestKey(regionAspect)) {
            if (auto frame = frames.frame(*bestKey)) {
                const double holeAspect = frame->hole.width() / frame->hole.height();
                const bool fits = std::abs(holeAspect - regionAspect) / regionAspect < 0.03;
                if (source.deviceFrame.value_or(fits)) {
                    device = std::move(frame);
                }
            }
        }
    } else if (const SourceMedia::Recording* recording = clip.recording()) {
        if (recording->document && recording->document->isExternalDevice) {
            const auto bounds = firstSessionBounds(recording->document->recording.recorderOfType({"display"}));
            const Size screen = bounds ? Size{bounds->width, bounds->height} : region.size;
            std::optional<std::string> frameKey;
            if (const auto& catalog = DeviceCatalog::available()) {
                frameKey = catalog->automaticKey(
                    {recording->crop01.width * screen.width, recording->crop01.height * screen.height});
            }
            if (!frameKey) {
                frameKey = frames.bestKey(regionAspect);
            }
            if (frameKey) {
                device = frames.frame(*frameKey);
            }
        }
    }
    if (device) {
        content = aroundDevice(content, *device);
    }
    ClipShape shape{region, content, std::move(device)};
    const std::lock_guard lock(clipShapesLock_);
    clipShapes_.insert_or_assign(key, shape);
    return shape;
}

// --- Stage

StageLayout::Inputs RenderSession::stageInputs() const {
    const ProjectConfig drawn = config();
    StageLayout::Inputs inputs;
    const bool cameraVisible = media_.cameraSize.has_value() && !drawn.camera.hide;
    if (cameraVisible) {
        inputs.cameraSourceAspect = aspectOf(*media_.cameraSize);
    }
    inputs.source = contentSize();
    inputs.output = drawn.output;
    inputs.cameraBorderRadiusRatio01 = drawn.styles.cameraBorderRadiusRatio01;
    inputs.cameraConfigAspect = drawn.camera.aspectRatio;
    inputs.screenRadius = drawn.styles.screenBorderRadius * FrameCompositor::radiusScale;
    if (cameraVisible) {
        if (const auto span = cutoutSpan()) {
            inputs.cutoutSpan = drawn.camera.mirror ? span->mirrored() : *span;
        }
    }
    return inputs;
}

Rect RenderSession::stage() const {
    return StageLayout::stageRect(StageLayout::stageAspect(stageInputs(), config().defaultLayout));
}

Rect RenderSession::hostCaptureRect(Size fallback) const {
    const RecorderSession* display = doc_->displaySession();
    if (display && display->bounds) {
        return display->bounds->cgRect();
    }
    return Rect(0, 0, fallback.width, fallback.height);
}

AffineTransform RenderSession::toHost(const AddedInput& added) const {
    const Size addedVideo = added.media ? added.media->videoSize : Size{};
    const auto addedBounds =
        added.snapshot ? firstSessionBounds(added.snapshot->recording.displayRecorder()) : std::nullopt;
    const Rect a = addedBounds ? addedBounds->cgRect() : Rect(0, 0, addedVideo.width, addedVideo.height);
    const Size hostVideo = media_.videoSize;
    const Rect h = hostCaptureRect(hostVideo);

    const Rect01& hostCrop = config().crop.rect01;
    const AffineTransform placement = ClipPlacement::transform(
        ClipPlacement::target(addedVideo, added.crop01), ClipPlacement::target(hostVideo, hostCrop), added.source.fit);
    return AffineTransform::translation(-a.minX(), -a.minY())
        .then(AffineTransform::scale(addedVideo.width / std::max(1.0, a.width()),
                                     addedVideo.height / std::max(1.0, a.height())))
        .then(placement)
        .then(AffineTransform::scale(h.width() / std::max(1.0, hostVideo.width),
                                     h.height() / std::max(1.0, hostVideo.height)))
        .then(AffineTransform::translation(h.minX(), h.minY()));
}

// --- Output layout and stage geometry

FrameLayout RenderSession::layout(double outputHeight) const {
    const ProjectConfig drawn = config();
    const double h = outputHeight;
    if (!hasCamera() || drawn.camera.hide || drawn.defaultLayout.type != SceneLayout::splitScreenType ||
        FrameLayout::parseRatio(drawn.output.aspectRatio)) {
        return FrameLayout::make(contentSize(), drawn.output, h);
    }
    // A split screen with an open output ratio widens the canvas to hold the camera beside the screen.
    const StageLayout::Inputs inputs = stageInputs();
    const double width = std::round(StageLayout::stageAspect(inputs, drawn.defaultLayout) * h);
    const StageGeometry geometry = StageLayout::geometry(inputs, Rect(0, 0, width, h), drawn.defaultLayout.type,
                                                         drawn.defaultLayout, nullptr, false);
    return {Size{width, h}, geometry.screen, h / StageLayout::stageHeight};
}

bool RenderSession::hasWebcam(double sourceMs) const {
    const SourceSpans spans(doc_->recordingDurationMs(), doc_->sources);
    const ClipSource* clip = spans.sourceContaining(sourceMs);
    if (!clip) {
        return media_.cameraPath.has_value();
    }
    const auto entry = media_.sources.find(clip->id);
    const SourceMedia::Recording* recording = entry == media_.sources.end() ? nullptr : entry->second.recording();
    return recording && recording->media && recording->media->cameraPath.has_value();
}

std::optional<StageGeometry> RenderSession::layoutGeometry(const SceneLayout* layout, double sourceMs, Size canvas,
                                                           double zoomed, const StageLayout::Inputs& inputs) const {
    const ProjectConfig drawn = config();
    std::string_view type;
    const SceneLayout* sceneLayout = nullptr;
    if (!doc_->sources.empty() && !hasWebcam(sourceMs)) {
        type = SceneLayout::screenOnlyType;
    } else if (!layout) {
        type = drawn.defaultLayout.type;
    } else {
        type = layout->type;
        sceneLayout = layout;
    }
    const Rect stageRect(0, 0, canvas.width, canvas.height);
    const StageGeometry base = StageLayout::geometry(inputs, stageRect, type, drawn.defaultLayout, sceneLayout, false);
    if (!(zoomed > 0.001)) {
        return base;
    }
    return base.lerp(StageLayout::geometry(inputs, stageRect, type, drawn.defaultLayout, sceneLayout, true), zoomed);
}

std::optional<StageGeometry> RenderSession::geometry(double sourceMs, const FrameLayout& layout, double zoomed) const {
    return geometryWith(*tracks()->timeline, sourceMs, layout, zoomed);
}

std::optional<StageGeometry> RenderSession::geometryWith(const TimelineMap& timeline, double t,
                                                         const FrameLayout& layout, double zoomed) const {
    constexpr double transitionMs = 350;
    auto eased = [](double p) {
        p = std::clamp(p, 0.0, 1.0);
        return p * p * (3 - 2 * p);
    };
    const ProjectScene& current = scene();
    const StageLayout::Inputs inputs = stageInputs();
    const Size canvas = layout.canvas;
    auto at = [&](double ms) { return layoutGeometry(current.layoutAtSource(ms), ms, canvas, zoomed, inputs); };
    const auto now = at(t);

    // A layout boundary in the last 350 ms: ease from the placement just before it.
    std::optional<double> boundary;
    for (const SceneLayout& item : current.layouts) {
        if (item.isDisabled) {
            continue;
        }
        for (const double m : {item.sourceStartMs, item.sourceEndMs}) {
            if (m <= t && t - m < transitionMs && (!boundary || m > *boundary)) {
                boundary = m;
            }
        }
    }
    if (boundary) {
        return at(*boundary - 1)->lerp(*now, eased((t - *boundary) / transitionMs));
    }

    // The start of a slice whose clip differs in camera video from the slice before.
    if (doc_->sources.empty()) {
        return now;
    }
    const auto pt = SessionTime::playbackInSlices(timeline, t);
    const auto i = pt ? timeline.sliceIndexAtOutput(*pt) : std::nullopt;
    if (!i || *i == 0) {
        return now;
    }
    const double into = *pt - timeline.outputStarts()[*i];
    const Slice& previous = timeline.slices()[*i - 1];
    if (!(into < transitionMs) || hasWebcam(previous.sourceStartMs) == hasWebcam(t)) {
        return now;
    }
    return at(previous.sourceEndMs - 1)->lerp(*now, eased(into / transitionMs));
}

std::vector<RenderSession::CameraCandidate> RenderSession::overlayCameraCandidates(const FrameLayout& layout) const {
    std::vector<CameraCandidate> candidates;
    const Rect stageRect(0, 0, layout.canvas.width, layout.canvas.height);
    for (const Point01& position : LayoutEditing::overlayPositions) {
        const SceneLayout probe =
            LayoutEditing::newLayout(std::string(SceneLayout::cameraOverlayType), 0, 0, position);
        const ProjectConfig drawn = config();
        const StageGeometry geometry = StageLayout::geometry(stageInputs(), stageRect, SceneLayout::cameraOverlayType,
                                                             drawn.defaultLayout, &probe, false);
        if (!geometry.camera) {
            continue;
        }
        const Rect& rect = *geometry.camera;
        candidates.push_back(
            {position, rect, std::min(rect.width(), rect.height()) * drawn.styles.cameraBorderRadiusRatio01});
    }
    return candidates;
}

}  // namespace tavrin
