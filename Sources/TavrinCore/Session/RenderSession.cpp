#include "TavrinCore/Session/RenderSession.h"

#include <algorithm>
#include <stdexcept>

#include "TavrinCore/Captions/CaptionTiming.h"
#include "TavrinCore/Model/MaskLanes.h"
#include "TavrinCore/Model/RecordingLogs.h"
#include "TavrinCore/Render/GPU/GPUContext.h"
#include "TavrinCore/Render/GPU/GPURenderer.h"

namespace tavrin {

RenderSession::RenderSession(std::shared_ptr<ProjectDocument> doc, ProjectMedia media,
                             std::shared_ptr<FrameCompositor> compositor)
    : doc_(std::move(doc)), media_(std::move(media)), compositor_(std::move(compositor)) {
    if (!doc_) {
        throw std::invalid_argument("a render session needs a document");
    }
    takeWindows_ = TakeWindows::read(doc_->path());
    cursorInfos_ = RecordingLogs::cursorInfos(doc_->recordingPath(), doc_->recording());

    Tracks first;
    first.timeline = std::make_shared<const TimelineMap>(sceneAt(0).slices);
    // Stands until the motion rebuild below makes the real one.
    first.cameraTrack = std::make_shared<const CameraTrack>(std::span<const ZoomRange>(), nullptr, 1,
                                                            config().animations.screenMovementSpring, false);
    first.cursorTrack = loadCursorTrack(*doc_);
    publish(std::move(first));
    transcript_ = ProjectTranscript::load(*doc_);

    rebuildMotion(false);
    reloadKeystrokes();
}

FrameCompositor& RenderSession::compositor() {
    const std::lock_guard lock(compositorLock_);
    if (!compositor_) {
        compositor_ = std::make_shared<FrameCompositor>(std::make_shared<GPURenderer>(GPUContext::create()));
    }
    return *compositor_;
}

std::shared_ptr<const RenderSession::Tracks> RenderSession::tracks() const {
    const std::lock_guard lock(tracksLock_);
    return tracks_;
}

RenderSession::Tracks RenderSession::draft() const {
    return *tracks();
}

void RenderSession::publish(Tracks tracks) {
    auto published = std::make_shared<const Tracks>(std::move(tracks));
    const std::lock_guard lock(tracksLock_);
    tracks_ = std::move(published);
}

const ProjectScene& RenderSession::sceneAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= doc_->scenes.size()) {
        throw std::out_of_range("the render session's scene index names no scene");
    }
    return doc_->scenes[static_cast<std::size_t>(index)];
}

const ProjectScene& RenderSession::scene() const {
    return sceneAt(sceneIndex_);
}

void RenderSession::setSceneIndex(int index) {
    sceneAt(index);
    sceneIndex_ = index;
}

void RenderSession::setTranscript(std::optional<ProjectTranscript> transcript) {
    transcript_ = std::move(transcript);
    reloadCaptions();
}

void RenderSession::setAutoCovers(std::optional<CoverPlanSet> plan) {
    const std::lock_guard lock(coversLock_);
    coverPlan_ = std::move(plan);
}

std::optional<CoverPlanSet> RenderSession::autoCovers() const {
    const std::lock_guard lock(coversLock_);
    return coverPlan_;
}

std::optional<CutoutSpan> RenderSession::cutoutSpan() const {
    const std::lock_guard lock(cutoutLock_);
    return cutoutSpan_;
}

void RenderSession::installCutoutSpan(std::optional<CutoutSpan> span) {
    const std::lock_guard lock(cutoutLock_);
    cutoutSpan_ = span;
}

// --- Rebuilds

void RenderSession::rebuildTimeline() {
    Tracks next = draft();
    next.timeline = std::make_shared<const TimelineMap>(scene().slices);
    buildMasks(next);
    publish(std::move(next));
}

void RenderSession::rebuildMasks() {
    Tracks next = draft();
    buildMasks(next);
    publish(std::move(next));
}

void RenderSession::buildMasks(Tracks& tracks) const {
    const Size size = recordingSize();
    tracks.maskMotions.clear();
    for (auto& lane : MaskLanes::assign(scene().masks)) {
        std::stable_sort(lane.begin(), lane.end(),
                         [](const SceneMask& a, const SceneMask& b) { return a.sourceStartMs < b.sourceStartMs; });
        tracks.maskMotions.push_back(std::make_shared<const MaskMotion>(std::move(lane), size, *tracks.timeline, 60));
    }
}

void RenderSession::rebuildMotion(bool cursorSpringChanged) {
    Tracks next = draft();
    if (cursorSpringChanged) {
        next.cursorTrack = loadCursorTrack(*doc_);
    }
    next.timeline = std::make_shared<const TimelineMap>(scene().slices);
    const std::vector<ZoomRange> zooms = renderedZooms();
    const ProjectConfig drawn = config();
    next.cameraTrack =
        std::make_shared<const CameraTrack>(zooms, next.cursorTrack.get(), doc_->recordingDurationMs(),
                                            drawn.animations.screenMovementSpring, drawn.zooms.startAnimationEarly);
    next.zoomMotion = std::make_shared<const ZoomMotion>(zoomInputs(*next.timeline));
    buildMasks(next);
    buildCursor(next);
    buildCaptions(next);
    publish(std::move(next));
}

void RenderSession::reloadKeystrokes() {
    Tracks next = draft();
    const CaptionsConfig& captions = doc_->config.captions;
    if (!captions.enableShortcuts) {
        next.keystrokes = nullptr;
    } else {
        if (!keyEvents_) {
            keyEvents_ = loadKeyEvents(*doc_);
        }
        const RecorderSession* display = doc_->displaySession();
        next.keystrokes = std::make_shared<const KeystrokeTrack>(*keyEvents_, display ? display->processTimeStartMs : 0,
                                                                 captions.showShortcutsWithSingleLetters);
    }
    publish(std::move(next));
}

void RenderSession::reloadCaptions() {
    Tracks next = draft();
    buildCaptions(next);
    publish(std::move(next));
}

void RenderSession::buildCaptions(Tracks& tracks) const {
    const CaptionsConfig& captions = doc_->config.captions;
    tracks.captions = nullptr;
    if (!captions.enableTranscript || !transcript_) {
        return;
    }
    const auto words = CaptionTiming::recordingWords(*transcript_, CaptionTiming::sessionStartsMs(*doc_));
    const auto visible = CaptionTiming::visibleWords(words, scene().slices, captions.showSoundLabels);
    auto track =
        std::make_shared<const CaptionTrack>(visible, captions, Size{stage().width(), StageLayout::stageHeight});
    if (!track->isEmpty()) {
        tracks.captions = std::move(track);
    }
}

// --- Inputs

std::shared_ptr<const CursorTrack> RenderSession::loadCursorTrack(const ProjectDocument& document) {
    const RecordingMetadata& recording = document.recording();
    const RecorderSession* display = document.displaySession();
    if (!RecordingLogs::firstInputSession(recording) || !display) {
        return nullptr;
    }
    const std::vector<MouseEvent> events = RecordingLogs::mouseEvents(document.recordingPath(), recording);
    if (events.empty()) {
        return nullptr;
    }
    const Rect bounds = display->bounds ? display->bounds->cgRect() : Rect(0, 0, 1920, 1080);
    const auto& stored = document.config.animations.mouseMovementSpring;
    const SpringConfig spring = stored.value.value_or(SpringConfig{1, 1, 0, true, 0.002});
    return std::make_shared<const CursorTrack>(events, display->processTimeStartMs, bounds, display->durationMs,
                                               spring);
}

std::vector<KeyEvent> RenderSession::loadKeyEvents(const ProjectDocument& document) {
    return RecordingLogs::keyEvents(document.recordingPath(), document.recording());
}

const CursorInput& RenderSession::cursorInput() {
    std::call_once(cursorInputOnce_,
                   [this] { cursorInput_ = CursorInput::load(doc_->recordingPath(), doc_->recording()); });
    return cursorInput_;
}

GPUImage RenderSession::add(const GPUImage& image, double weight, const GPUImage& sum) {
    GPUImage weighted = image;
    if (weight < 1) {
        const auto w = static_cast<float>(weight);
        ColorMatrix matrix;
        matrix.r = {w, 0, 0, 0};
        matrix.g = {0, w, 0, 0};
        matrix.b = {0, 0, w, 0};
        weighted = image.colorMatrix(matrix);
    }
    // Two opaque pictures add up to a coverage of 2, which the colour clamp would divide the colours by: the
    // sum's channels are held at 1 as they are (premultiplied) before the colours are clamped.
    const GPUImage added = weighted.composited(sum, CompositeMode::plus);
    const GPUImage white = GPUImage::color({1, 1, 1, 1}).cropped(added.extent());
    return added.composited(white, CompositeMode::minimum).colorClamped({0, 0, 0, 0}, {1, 1, 1, 1});
}

}  // namespace tavrin
