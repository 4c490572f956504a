#include <algorithm>
#include <cmath>

#include "TavrinCore/Model/RecordingLogs.h"
#include "TavrinCore/Session/RenderSession.h"

namespace tavrin {

namespace {

struct Span {
    double start = 0;
    double end = 0;
    bool holds(double t) const { return start <= t && t <= end; }
};

// What the layout lookup of one zoom motion reads: taken when the inputs are built, never changed after.
struct LayoutSnapshot {
    StageLayout::Inputs stageInputs;
    std::vector<std::pair<Span, Size>> sizeSpans;
    std::vector<Span> screenOnlySpans;
    Rect stage;
    DefaultLayoutConfig defaultLayout;
    double paddingRatio = 0;
    ProjectScene scene;

    // The stage inset by the padding on every side (grown for a negative padding).
    Rect paddedStage() const {
        const double p = paddingRatio;
        const double m = std::min(stage.width(), stage.height());
        const double f = 1 + 2 * std::abs(p);
        const double s = p > 0 ? m / f : m * f;
        const double d = (m - s) / 2;
        return Rect(stage.minX() + d, stage.minY() + d, stage.width() - 2 * d, stage.height() - 2 * d);
    }

    ZoomMotion::LayoutProbe probe(const StageGeometry& g) const {
        return {g.screen, g.screenClip.value_or(paddedStage()), g.camera};
    }

    ZoomMotion::LayoutProbe layoutAt(double t, bool zoomed) const {
        StageLayout::Inputs inputs = stageInputs;
        for (const auto& [span, size] : sizeSpans) {
            if (span.holds(t)) {
                inputs.source = size;
                break;
            }
        }
        if (std::any_of(screenOnlySpans.begin(), screenOnlySpans.end(), [t](const Span& s) { return s.holds(t); })) {
            return probe(StageLayout::screenOnly(inputs, stage));
        }
        const SceneLayout* layout = scene.layoutAtSource(t);
        if (layout && layout->type == SceneLayout::fullscreenCameraType) {
            // A full-screen camera hides the screen: its neighbour decides where a zoom goes.
            const double mid = (layout->sourceStartMs + layout->sourceEndMs) * 0.5;
            layout = scene.layoutAtSource(t < mid ? layout->sourceStartMs - 1 : layout->sourceEndMs + 1);
        }
        const std::string& type = layout ? layout->type : defaultLayout.type;
        const bool split = type == SceneLayout::splitScreenType;
        return probe(StageLayout::geometry(inputs, stage, type, defaultLayout, layout, zoomed && split));
    }
};

}  // namespace

std::vector<FocusEvent> RenderSession::focusEvents() {
    std::vector<FocusEvent> focus;
    const RecorderSession* display = doc_->displaySession();
    if (!RecordingLogs::firstInputSession(doc_->recording()) || !display) {
        return focus;
    }
    std::vector<MouseEvent> events = RecordingLogs::mouseEvents(doc_->recordingPath(), doc_->recording());
    std::vector<MouseEvent> added = addedMouseEvents();
    events.insert(events.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));

    const Rect bounds = hostCaptureRect(media_.videoSize);
    const Rect01& crop = config().crop.rect01;
    const double cornerX = bounds.minX() + crop.x * bounds.width();
    const double cornerY = bounds.minY() + crop.y * bounds.height();
    std::stable_sort(events.begin(), events.end(),
                     [](const MouseEvent& a, const MouseEvent& b) { return a.processTimeMs < b.processTimeMs; });
    focus.reserve(events.size());
    for (MouseEvent& event : events) {
        focus.push_back({event.processTimeMs - display->processTimeStartMs, event.x - cornerX, event.y - cornerY,
                         std::move(event.type)});
    }
    return focus;
}

bool RenderSession::usesAutomaticZooms() {
    if (!usesAutomaticZooms_) {
        if (doc_->recording().isExternalDevice()) {
            usesAutomaticZooms_ = false;
        } else {
            if (!cachedFocusEvents_) {
                cachedFocusEvents_ = focusEvents();
            }
            usesAutomaticZooms_ = !cachedFocusEvents_->empty();
        }
    }
    return *usesAutomaticZooms_;
}

std::vector<ZoomRange> RenderSession::renderedZooms() {
    std::vector<ZoomRange> zooms = scene().zooms;
    if (!usesAutomaticZooms()) {
        for (ZoomRange& zoom : zooms) {
            zoom.type = std::string(ZoomRange::manualType);
        }
    }
    return zooms;
}

ZoomMotion::Inputs RenderSession::zoomInputs() {
    return zoomInputs(*tracks()->timeline);
}

ZoomMotion::Inputs RenderSession::zoomInputs(const TimelineMap& timeline) {
    if (!cachedFocusEvents_) {
        cachedFocusEvents_ = doc_->recording().isExternalDevice() ? std::vector<FocusEvent>{} : focusEvents();
    }
    const ProjectConfig drawn = config();

    auto layout = std::make_shared<LayoutSnapshot>();
    layout->stage = Rect(0, 0, stage().width(), StageLayout::stageHeight);
    layout->stageInputs = stageInputs();
    if (!layout->stageInputs.cameraSourceAspect && !drawn.camera.hide) {
        layout->stageInputs.cameraSourceAspect = drawn.camera.aspectRatio;
    }
    layout->defaultLayout = drawn.defaultLayout;
    layout->scene = scene();
    layout->paddingRatio = drawn.output.paddingRatio01;
    // A clip whose duration runs backwards forms no span.
    auto spanOf = [](const ClipSource& source) -> std::optional<Span> {
        if (!(source.durationMs >= 0)) {
            return std::nullopt;
        }
        return Span{source.baseMs, source.baseMs + source.durationMs};
    };
    for (const ClipSource& source : doc_->sources) {
        const auto span = spanOf(source);
        if (!span) {
            continue;
        }
        if (const auto shape = clipShape(source)) {
            layout->sizeSpans.emplace_back(*span, shape->contentSize);
        }
    }
    if (!doc_->sources.empty()) {
        if (!media_.cameraPath && doc_->recordingDurationMs() >= 0) {
            layout->screenOnlySpans.push_back({0, doc_->recordingDurationMs()});
        }
        for (const ClipSource& source : doc_->sources) {
            const auto span = spanOf(source);
            if (!span) {
                continue;
            }
            const auto entry = media_.sources.find(source.id);
            const SourceMedia::Recording* recording =
                entry == media_.sources.end() ? nullptr : entry->second.recording();
            if (!recording || !recording->media || !recording->media->cameraPath) {
                layout->screenOnlySpans.push_back(*span);
            }
        }
    }

    ZoomMotion::Inputs inputs;
    inputs.zooms = renderedZooms();
    inputs.events = *cachedFocusEvents_;
    inputs.sourceSize = contentSize();
    const Rect01& crop = drawn.crop.rect01;
    inputs.crop01 = Rect(crop.x, crop.y, crop.width, crop.height);
    inputs.videoSize = media_.videoSize;
    inputs.stage = layout->stage;
    inputs.paddingRatio = drawn.output.paddingRatio01;
    inputs.avoidEmptyZoomArea = drawn.output.avoidEmptyZoomArea;
    inputs.screenSpring = drawn.animations.screenMovementSpring;
    inputs.startAnimationEarly = drawn.zooms.startAnimationEarly;
    inputs.removeShakeThreshold = drawn.cursor.removeShakeTreshold;
    inputs.shadowAngleDeg = drawn.styles.shadow.angle;
    inputs.timeline = timeline;
    inputs.layoutAt = [layout](double t, bool zoomed) { return layout->layoutAt(t, zoomed); };
    auto scene = std::make_shared<const ProjectScene>(layout->scene);
    inputs.layoutRangeAt = [scene](double t) -> std::optional<ZoomMotion::LayoutRange> {
        const SceneLayout* active = scene->layoutAtSource(t);
        if (!active) {
            return std::nullopt;
        }
        return ZoomMotion::LayoutRange{active->type, active->sourceStartMs, active->sourceEndMs};
    };
    return inputs;
}

}  // namespace tavrin
