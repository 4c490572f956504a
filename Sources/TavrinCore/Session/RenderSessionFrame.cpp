#include <algorithm>
#include <cmath>
#include <limits>

#include "TavrinCore/Foundation/NumberText.h"
#include "TavrinCore/Media/ClipPlacement.h"
#include "TavrinCore/Media/MultiCompositionBuilder.h"
#include "TavrinCore/Model/SourceSpans.h"
#include "TavrinCore/Render/Mesh/MeshIntensity.h"
#include "TavrinCore/Session/RenderSession.h"
#include "TavrinCore/Session/SessionTime.h"

namespace tavrin {

namespace {

double smoothstep(double u) {
    u = std::clamp(u, 0.0, 1.0);
    return u * u * (3 - 2 * u);
}

// The slice holding the time (both ends inclusive), the first in scene order.
const Slice* sliceHolding(const TimelineMap& timeline, double t) {
    for (const Slice& slice : timeline.slices()) {
        if (slice.sourceStartMs <= t && t <= slice.sourceEndMs) {
            return &slice;
        }
    }
    return nullptr;
}

}  // namespace

// --- Times

std::optional<double> RenderSession::playbackTimeInSlices(double sourceMs) const {
    return SessionTime::playbackInSlices(*tracks()->timeline, sourceMs);
}

double RenderSession::playbackTime(double sourceMs) const {
    return SessionTime::playback(*tracks()->timeline, sourceMs);
}

double RenderSession::contentTime(double sourceMs) const {
    return SessionTime::content(*tracks()->timeline, sourceMs);
}

std::optional<ZoomFrame> RenderSession::zoomFrame(double sourceMs) const {
    const auto current = tracks();
    if (!current->zoomMotion) {
        return std::nullopt;
    }
    return current->zoomMotion->frameAtPlayback(SessionTime::playback(*current->timeline, sourceMs));
}

// --- Scene, configuration and camera

bool RenderSession::hasCamera() const {
    return media_.cameraPath.has_value() || media_.cameraSize.has_value();
}

std::optional<SourceColor::Space> RenderSession::sourceColorSpace() const {
    if (MultiCompositionBuilder::needsMulti(*doc_, scene().slices)) {
        return std::nullopt;
    }
    return SourceColor::space(doc_->recording());
}

// --- Frame state

FrameState RenderSession::state(double sourceMs, bool plainScreen) {
    return stateWith(*tracks(), sourceMs, plainScreen);
}

FrameState RenderSession::stateWith(const Tracks& tracks, double t, bool plain) {
    const TimelineMap& timeline = *tracks.timeline;
    const ProjectConfig drawn = config();

    // 1. Slice.
    const Slice* slice = sliceHolding(timeline, t);
    const bool frozen = slice && slice->freezeAtMs.has_value();
    const double frameMs = frozen ? *slice->freezeAtMs : t;
    const double playbackMs = SessionTime::playback(timeline, t);

    // 2. Zoom camera and zoom frame.
    CameraSample camera;
    std::optional<ZoomFrame> zoom;
    const SampledTrack<CameraSample>* cameraTrack = tracks.cameraTrack ? &tracks.cameraTrack->track : nullptr;
    auto cameraAt = [cameraTrack](double ms) {
        return cameraTrack && !cameraTrack->samples.empty() ? cameraTrack->valueAt(ms) : CameraSample{};
    };
    if (!plain) {
        camera = cameraAt(t);
        if (tracks.zoomMotion) {
            zoom = tracks.zoomMotion->frameAtPlayback(playbackMs);
        }
    }

    // 3. Source shown.
    const SourceSpans spans(doc_->recordingDurationMs(), doc_->sources);
    const ClipSource* clip = spans.sourceContaining(t);
    bool noPointer = false;
    if (clip) {
        const auto& added = addedInputs();
        noPointer = std::none_of(added.begin(), added.end(),
                                 [clip](const AddedInput& input) { return input.source.id == clip->id; });
    } else {
        noPointer = doc_->recording().isExternalDevice();
    }

    // 4, 5. Cursor and the state's start.
    std::optional<CursorDraw> cursor;
    bool hideCursor = true;
    if (!plain) {
        cursor = cursorDrawWith(tracks, frameMs, frozen);
        hideCursor = noPointer || (slice && slice->hideCursor);
    }
    FrameState state(t, camera, std::move(cursor), hideCursor);
    state.legacyStyle = doc_->rendersLegacyStyle();

    // 6. Window shapes of an AI take.
    if (takeWindows_ && !clip) {
        const RecorderSession* display = doc_->displaySession();
        const Size size = display && display->bounds ? Size{display->bounds->width, display->bounds->height}
                                                     : recordingSize();
        state.takeWindows = takeWindows_->shapesAtMs(frameMs, size);
    }

    // 7 to 9. Zoom, device and clip shape.
    state.zoom = zoom;
    state.zoomStageWidth = stage().width();
    state.device = deviceFrame();
    std::optional<ClipShape> shape = clip ? clipShape(*clip) : std::nullopt;
    if (!shape) {
        shape = hostShape();
    }
    if (shape) {
        applyClipShape(*shape, t, state);
    }

    // 10 to 12. Webcam.
    if (!doc_->sources.empty()) {
        state.cameraOpacity = cameraOpacityWith(timeline, t);
    }
    state.mirrorCamera = drawn.camera.mirror;
    if (drawn.camera.enableFaceTracking == true && !clip) {
        if (const auto path = faceTrack()) {
            const double cameraMs = std::max(0.0, SessionTime::content(timeline, t) - media_.cameraOffsetMs);
            const Point p = FaceTrackPath::evaluate(path->initial, path->glides, cameraMs);
            state.cameraFocus = state.mirrorCamera ? Point{1 - p.x, p.y} : p;
        }
    }

    // 13, 14. Masks and covers.
    for (const auto& mask : tracks.maskMotions) {
        mask->appendVisibleFrames(playbackMs, state.masks);
    }
    state.autoCovers = autoCoverRects(t);

    // 15. Mesh background.
    const BackgroundConfig& background = drawn.styles.background;
    if (background.type == BackgroundConfig::meshType) {
        const MeshConfig mesh = background.mesh.value_or(MeshConfig::defaults());
        const auto track = meshTrack();
        MeshPalette palette =
            track ? track->paletteAtPlayback(playbackMs) : MeshIntensity::apply(MeshPalette::fallback(), mesh.intensity);
        state.mesh = FrameState::Mesh{std::move(palette), playbackMs / 1000 * mesh.speed * 0.8};
    }

    // 16. Clicks.
    const auto& effect = drawn.cursor.clickEffect.value;
    if (effect && tracks.cursorTrack && !noPointer && !plain && !frozen) {
        const double window = effect->type == ClickEffect::rippleType ? 1000 : 450;
        state.clickEffect = effect;
        auto keep = [&](const Click& click) {
            if (click.ms >= 0 && click.ms <= t && t - click.ms <= window) {
                state.clicks.push_back({t - click.ms, click.position});
            }
        };
        std::for_each(tracks.cursorTrack->clicks.begin(), tracks.cursorTrack->clicks.end(), keep);
        std::for_each(tracks.addedClicks.begin(), tracks.addedClicks.end(), keep);
    }

    // 17. Motion blur.
    const double blur = drawn.animations.motionBlurAmount;
    if (motionBlurEnabled_ && !plain && blur > 0) {
        state.motionBlur = blur;
        state.previousCamera = cameraAt(t - 0.5 * (1000 * blur / 60));
        if (tracks.zoomMotion) {
            state.previousZoom =
                tracks.zoomMotion->frameAtPlayback(std::max(0.0, playbackMs - 1000 / tracks.zoomMotion->inputs().fps));
        }
    }

    // 18. Key caps.
    if (!frozen && tracks.keystrokes) {
        if (const auto visible = tracks.keystrokes->visibleAt(t); visible && visible->press) {
            const SceneLayout* layout = scene().layoutAtSource(t);
            if (!layout || layout->type != SceneLayout::fullscreenCameraType) {
                state.keys = FrameState::Keys{visible->press->keys, visible->opacity, visible->appear};
            }
        }
    }

    // 19. Captions.
    if (tracks.captions && !plain && !frozen) {
        state.keysPositionY = 1 - drawn.captions.position01.y;
        state.captions = tracks.captions->frame(t);
        state.captionStageSize = {state.zoomStageWidth, StageLayout::stageHeight};
    }
    return state;
}

FrameState RenderSession::frameState(double sourceMs, const FrameLayout& layout, bool plainScreen) {
    const auto current = tracks();
    FrameState state = stateWith(*current, sourceMs, plainScreen);
    const Rect stageRect(0, 0, layout.canvas.width, layout.canvas.height);
    if (plainScreen) {
        const SourceSpans spans(doc_->recordingDurationMs(), doc_->sources);
        const ClipSource* clip = spans.sourceContaining(sourceMs);
        const std::optional<ClipShape> shape = clip ? clipShape(*clip) : std::nullopt;
        if (shape) {
            StageLayout::Inputs inputs = stageInputs();
            inputs.source = shape->contentSize;
            state.geometry = StageLayout::screenOnly(inputs, stageRect);
        } else if (hasCamera()) {
            state.geometry = StageLayout::screenOnly(stageInputs(), stageRect);
        }
    } else if (hasCamera()) {
        state.geometry = geometryWith(*current->timeline, sourceMs, layout, state.camera.zoomed);
        if (state.geometry) {
            state.geometry->cameraOpacity *= state.cameraOpacity;
        }
    }
    return state;
}

Rect RenderSession::contentRect(double sourceMs, const FrameLayout& layout, bool plainScreen) {
    const FrameState state = frameState(sourceMs, layout, plainScreen);
    Rect r = state.geometry ? state.geometry->screen : layout.screen;
    if (state.zoom) {
        const double k = layout.canvas.height / StageLayout::stageHeight;
        const double ox = (layout.canvas.width - state.zoomStageWidth * k) * 0.5;
        const Rect& screen = state.zoom->screen;
        r = Rect(screen.minX() * k + ox, screen.minY() * k, screen.width() * k, screen.height() * k);
    }
    if (state.device) {
        const Rect d = FrameCompositor::deviceRect(r, &*state.device);
        const double f = d.width() / state.device->size.width;
        const Rect& hole = state.device->hole;
        r = Rect(d.minX() + hole.minX() * f, d.minY() + hole.minY() * f, hole.width() * f, hole.height() * f);
    }
    return r;
}

double RenderSession::cameraOpacity(double sourceMs) const {
    return cameraOpacityWith(*tracks()->timeline, sourceMs);
}

double RenderSession::cameraOpacityWith(const TimelineMap& timeline, double t) const {
    const double c = hasWebcam(t) ? 1 : 0;
    const auto p = SessionTime::playbackInSlices(timeline, t);
    if (!p) {
        return c;
    }
    const auto i = timeline.sliceIndexAtOutput(*p);
    if (!i || *i == 0) {
        return c;
    }
    const double q = hasWebcam(timeline.slices()[*i - 1].sourceStartMs) ? 1 : 0;
    if (q == c) {
        return c;
    }
    const double f = std::clamp((*p - timeline.outputStarts()[*i]) / 200, 0.0, 1.0);
    return q + (c - q) * f * f * (3 - 2 * f);
}

// --- Cursor

std::optional<CursorDraw> RenderSession::cursorDraw(double sourceMs, bool still) const {
    return cursorDrawWith(*tracks(), sourceMs, still);
}

std::optional<CursorDraw> RenderSession::cursorDrawWith(const Tracks& tracks, double t, bool still) const {
    if (!tracks.cursorMotion || !tracks.cursorLookup) {
        return std::nullopt;
    }
    const CursorMotion& motion = *tracks.cursorMotion;
    auto art = tracks.cursorLookup->artForType(motion.cursorTypeAtSource(t));
    if (!art) {
        return std::nullopt;
    }
    const double p = SessionTime::playback(*tracks.timeline, t);
    const CursorFrame frame = motion.frameAtPlayback(p);
    if (!(frame.opacity > 0.001) || !(frame.scale > 0)) {
        return std::nullopt;
    }
    std::optional<CursorFrame> previous;
    if (p > 0 && motionBlurEnabled_ && !still) {
        previous = motion.frameAtPlayback(std::max(0.0, p - 1000 / motion.fps()));
    }
    return CursorDraw{frame, previous, std::move(*art), config().cursor.size, cropPointSize()};
}

Size RenderSession::cropPointSize() const {
    const RecorderSession* display = doc_->displaySession();
    const Size base =
        display && display->bounds ? Size{display->bounds->width, display->bounds->height} : recordingSize();
    const Rect01& crop = config().crop.rect01;
    return {base.width * crop.width, base.height * crop.height};
}

// --- Covers

std::vector<CoverRect> RenderSession::autoCoverRects(double sourceMs) const {
    const auto plan = autoCovers();
    if (!plan) {
        return {};
    }
    const TimelineMap& timeline = *tracks()->timeline;
    std::vector<CoverRect> covers = placedCovers(*plan, SessionTime::content(timeline, sourceMs));
    const auto p = SessionTime::playbackInSlices(timeline, sourceMs);
    if (!p) {
        return covers;
    }
    const auto i = timeline.sliceIndexAtOutput(*p);
    if (!i || *i == 0 || !(*p < timeline.outputStarts()[*i] + timeline.crossfadeAt(*i))) {
        return covers;
    }
    // Inside the crossfade the outgoing slice plays on past its end, held at its last source time.
    const Slice& outgoing = timeline.slices()[*i - 1];
    const double outgoingMs =
        outgoing.freezeAtMs ? *outgoing.freezeAtMs
                            : std::min(outgoing.sourceEndMs, (*p - timeline.outputStarts()[*i - 1]) /
                                                                     std::max(0.0001, outgoing.timeScale) +
                                                                 outgoing.sourceStartMs);
    std::vector<CoverRect> more = placedCovers(*plan, outgoingMs);
    covers.insert(covers.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    return covers;
}

std::vector<CoverRect> RenderSession::placedCovers(const CoverPlanSet& plan, double s) const {
    const SourceSpans spans(doc_->recordingDurationMs(), doc_->sources);
    const ClipSource* clip = spans.sourceContaining(s);
    std::vector<CoverRect> covers = plan.coversAtSourceMs(s, clip ? std::optional(clip->id) : std::nullopt);
    if (covers.empty() || !clip) {
        return covers;
    }
    const auto entry = media_.sources.find(clip->id);
    if (entry == media_.sources.end()) {
        return covers;
    }
    const SourceMedia& media = entry->second;
    Size natural;
    AffineTransform orientation = AffineTransform::identity();
    if (const auto* image = media.image()) {
        natural = image->size;
    } else if (const auto* recording = media.recording()) {
        natural = recording->media ? recording->media->videoSize : Size{};
    } else if (const auto* video = media.video()) {
        natural = video->size;
        orientation = plan.transform(clip->id);
    }
    const Rect turned = orientation.apply(Rect(0, 0, natural.width, natural.height));
    const AffineTransform upright = orientation.then(AffineTransform::translation(-turned.minX(), -turned.minY()));

    const Size video = media_.videoSize;
    const Rect target = ClipPlacement::target(video, config().crop.rect01);
    const Rect picture = media.pictureRect(clip->crop);
    const AffineTransform placement = ClipPlacement::transform(picture, target, clip->fit);
    const Rect visible = placement.apply(picture).intersection(Rect(0, 0, video.width, video.height));

    std::vector<CoverRect> placed;
    placed.reserve(covers.size());
    for (CoverRect& cover : covers) {
        const Rect r = placement.apply(upright.apply(cover.rect)).standardized().intersection(visible);
        if (!r.isNull() && !r.isEmpty()) {
            placed.push_back({r, cover.kind, std::move(cover.itemID)});
        }
    }
    return placed;
}

// --- Clip shapes and device morphs

std::optional<RenderSession::ClipShape> RenderSession::hostShape() const {
    if (doc_->sources.empty()) {
        return std::nullopt;
    }
    return ClipShape{ClipPlacement::target(media_.videoSize, config().crop.rect01), contentSize(), deviceFrame()};
}

std::optional<RenderSession::ClipShape> RenderSession::clipShapeAtSource(double sourceMs) const {
    const SourceSpans spans(doc_->recordingDurationMs(), doc_->sources);
    const ClipSource* clip = spans.sourceContaining(sourceMs);
    return clip ? clipShape(*clip) : std::nullopt;
}

std::optional<RenderSession::ClipShape> RenderSession::shapeBefore(double sourceMs) const {
    const TimelineMap& timeline = *tracks()->timeline;
    const auto o = SessionTime::playbackInSlices(timeline, sourceMs);
    const auto i = o ? timeline.sliceIndexAtOutput(*o) : std::nullopt;
    if (!i || *i < 1) {
        return std::nullopt;
    }
    if (auto shape = clipShapeAtSource(timeline.slices()[*i - 1].sourceStartMs)) {
        return shape;
    }
    return hostShape();
}

namespace {

double aspectOfRect(const Rect& r) {
    return r.width() / std::max(1.0, r.height());
}

// The slice index of a source time and its output start, when the time lies in a slice after the first.
struct SliceStart {
    std::size_t index = 0;
    double outputStartMs = 0;
};

std::optional<SliceStart> laterSliceStart(const TimelineMap& timeline, double t) {
    const auto o = SessionTime::playbackInSlices(timeline, t);
    const auto i = o ? timeline.sliceIndexAtOutput(*o) : std::nullopt;
    if (!i || *i < 1) {
        return std::nullopt;
    }
    return SliceStart{*i, timeline.outputStarts()[*i]};
}

// Where a device picture stands when its opening lies on the card.
Rect deviceAround(const Rect& card, const DeviceFrames::Frame& device) {
    const double q = card.width() / device.hole.width();
    return Rect(card.minX() - device.hole.minX() * q, card.minY() - device.hole.minY() * q, device.size.width * q,
                device.size.height * q);
}

// The device's opening when the device picture is fitted into the rect.
Rect openingIn(const Rect& rect, const DeviceFrames::Frame& device) {
    const Rect d = FrameCompositor::deviceRect(rect, &device);
    const double k = d.width() / device.size.width;
    return Rect(d.minX() + device.hole.minX() * k, d.minY() + device.hole.minY() * k, device.hole.width() * k,
                device.hole.height() * k);
}

}  // namespace

namespace {

// Where the card's morph into a slice starts: the slice (after the first) and the zoom frame's aspect one frame
// before its output start.
struct MorphStart {
    const ZoomMotion* zoom = nullptr;
    SliceStart slice;
    double stepMs = 0;
    double aspectBefore = 0;
};

std::optional<MorphStart> morphStart(const RenderSession::Tracks& tracks, double t) {
    if (!tracks.zoomMotion) {
        return std::nullopt;
    }
    const auto start = laterSliceStart(*tracks.timeline, t);
    if (!start) {
        return std::nullopt;
    }
    const ZoomMotion& zoom = *tracks.zoomMotion;
    const double step = 1000 / zoom.inputs().fps;
    return MorphStart{&zoom, *start, step,
                      aspectOfRect(zoom.frameAtPlayback(std::max(0.0, start->outputStartMs - step)).screen)};
}

}  // namespace

std::optional<double> RenderSession::morphProgress(double sourceMs, double cardAspect, double restAspect) const {
    const auto from = morphStart(*tracks(), sourceMs);
    if (!from) {
        return std::nullopt;
    }
    const double a0 = from->aspectBefore;
    if (!(std::abs(restAspect - a0) / restAspect > 0.01)) {
        return std::nullopt;
    }
    return std::clamp((cardAspect - a0) / (restAspect - a0), 0.0, 1.0);
}

std::optional<double> RenderSession::deviceArrival(double sourceMs, double restAspect) {
    const auto current = tracks();
    const auto from = morphStart(*current, sourceMs);
    if (!from) {
        return std::nullopt;
    }
    const SliceStart* start = &from->slice;
    const std::string key = std::to_string(start->index) + "|" + NumberText::description(start->outputStartMs);
    if (const auto found = deviceArrivals_.find(key); found != deviceArrivals_.end()) {
        // No arrival reads as one long ago: the art is fully there.
        return found->second.value_or(-std::numeric_limits<double>::infinity());
    }
    const ZoomMotion& zoom = *from->zoom;
    const double step = from->stepMs;
    const double t0 = start->outputStartMs;
    const double a0 = from->aspectBefore;
    const double r = restAspect;
    std::optional<double> arrival;
    if (std::abs(r - a0) / r > 0.01) {
        arrival = t0 + 3000;
        for (double d = t0; d < t0 + 3000; d += step) {
            if ((aspectOfRect(zoom.frameAtPlayback(d).screen) - a0) / (r - a0) >= 0.97) {
                arrival = d;
                break;
            }
        }
    }
    deviceArrivals_.emplace(key, arrival);
    return arrival;
}

void RenderSession::applyClipShape(const ClipShape& shape, double t, FrameState& state) {
    const double r = shape.contentSize.width / std::max(1.0, shape.contentSize.height);
    const double c = state.zoom ? aspectOfRect(state.zoom->screen) : r;
    state.device = shape.device;
    double aspect = c;
    if (!shape.device) {
        // Leaving a device: the card morphs out of the old device's opening while the old art fades.
        const auto before = shapeBefore(t);
        const auto m = before && before->device && state.zoom ? morphProgress(t, c, r) : std::nullopt;
        if (m && *m < 0.995) {
            const DeviceFrames::Frame& old = *before->device;
            const Rect card = openingIn(state.zoom->screen, old).lerp(state.zoom->screen, *m);
            state.zoom->screen = card;
            aspect = aspectOfRect(card);
            const double opacity = 1 - smoothstep(*m / 0.2);
            if (opacity > 0.001) {
                state.deviceOverlay = DeviceOverlay{old, deviceAround(card, old), opacity};
            }
        }
    } else {
        const DeviceFrames::Frame& device = *shape.device;
        const auto m = state.zoom ? morphProgress(t, c, r) : std::nullopt;
        if (m && *m < 0.97) {
            // Entering a device: no art until the card has the opening's shape.
            const Rect card = state.zoom->screen.lerp(openingIn(state.zoom->screen, device), *m);
            state.zoom->screen = card;
            state.device.reset();
            aspect = aspectOfRect(card);
        } else {
            aspect = device.hole.width() / device.hole.height();
            const auto arrival = deviceArrival(t, r);
            const auto o = SessionTime::playbackInSlices(*tracks()->timeline, t);
            if (arrival && o) {
                state.deviceArtOpacity = smoothstep((*o - *arrival) / 220);
            }
        }
    }

    // The largest rect of the working aspect centred in the region.
    const Rect& region = shape.region;
    Rect fitted;
    if (aspect < region.width() / region.height()) {
        const double w = aspect * region.height();
        fitted = Rect(region.minX() + (region.width() - w) / 2, region.minY(), w, region.height());
    } else {
        const double h = region.width() / aspect;
        fitted = Rect(region.minX(), region.minY() + (region.height() - h) / 2, region.width(), h);
    }
    const Size video = media_.videoSize;
    state.crop01 = Rect01{fitted.minX() / video.width, fitted.minY() / video.height, fitted.width() / video.width,
                          fitted.height() / video.height};

    if (state.cursor) {
        const Rect host = ClipPlacement::target(video, config().crop.rect01);
        auto remap = [&](CursorFrame& frame) {
            frame.hotspot = {(host.minX() + host.width() * frame.hotspot.x - fitted.minX()) / fitted.width(),
                             (host.minY() + host.height() * frame.hotspot.y - fitted.minY()) / fitted.height()};
        };
        remap(state.cursor->frame);
        if (state.cursor->previous) {
            remap(*state.cursor->previous);
        }
        state.cursor->cropPointSize = {state.cursor->cropPointSize.width * fitted.width() / host.width(),
                                       state.cursor->cropPointSize.height * fitted.height() / host.height()};
    }
}

}  // namespace tavrin
