#include "TavrinCore/Motion/CursorMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "TavrinCore/Motion/ExactSpring.h"
#include "TavrinCore/Motion/FrameTable.h"
#include "TavrinCore/Motion/MotionEvents.h"

namespace tavrin {

namespace {

constexpr std::string_view customCursorPrefix = "custom-";
constexpr std::string_view defaultTypeName = "pointer";
// A pointer that moves on from a press that showed another shape returns to the arrow after this long.
constexpr double backToArrowMs = 250;

// Recorded cursor ids and the cursor-set type names they stand for.
const std::unordered_map<std::string_view, std::string_view>& recordedCursorNames() {
    static const std::unordered_map<std::string_view, std::string_view> names{
        {"arrow", "pointer"},
        {"iBeam", "ibeamstroke"},
        {"crosshair", "cross"},
        {"closedHand", "closedhand"},
        {"openHand", "openhand"},
        {"pointingHand", "pointinghand"},
        {"resizeLeft", "resizeleft"},
        {"resizeRight", "resizeright"},
        {"resizeLeftRight", "resizeleftright"},
        {"resizeUp", "resizeup"},
        {"resizeDown", "resizedown"},
        {"resizeUpDown", "resizeupdown"},
        {"disappearingItem", "poof"},
        {"iBeamCursorForVerticalLayout", "ibeamvertical"},
        {"operationNotAllowed", "notallowed"},
        {"dragLink", "makealias"},
        {"dragCopy", "copy"},
        {"contextualMenu", "contextualmenu"},
        {"windowResizeNorthEast", "resizenortheast"},
        {"windowResizeNorthWestSouthEast", "resizenorthwestsoutheast"},
        {"zoomIn", "zoomin"},
        {"windowResizeNorthWest", "resizenorthwest"},
        {"windowResizeSouthEast", "resizesoutheast"},
        {"windowResizeEastWest", "resizeeastwest"},
        {"windowResizeNorth", "resizenorth"},
        {"windowResizeEast", "resizeeast"},
        {"windowResizeNorthSouth", "resizenorthsouth"},
        {"windowResizeNorthEastSouthWest", "resizenortheastsouthwest"},
        {"windowResizeWest", "resizewest"},
        {"windowResizeSouth", "resizesouth"},
        {"windowResizeSouthWest", "resizesouthwest"},
        {"bottomRightResize", "resizesoutheast"},
        {"bottomLeftResize", "resizesouthwest"},
        {"topRightResize", "resizenortheast"},
        {"topLeftResize", "resizenorthwest"},
        {"help", "help"},
        {"notAllowed", "notallowed"},
        {"makeAlias", "makealias"},
        {"copy", "copy"},
        {"zoomOut", "zoomout"},
        {"busyButClickable", "busybutclickable"},
    };
    return names;
}

// The type names cursor sets provide.
const std::unordered_set<std::string_view>& setTypeNames() {
    static const std::unordered_set<std::string_view> names = [] {
        static constexpr std::string_view joined =
            "beachball.busybutclickable.cell.closedhand.contextualmenu.copy.cross.crosshair.help.makealias.move."
            "notallowed.openhand.pointer.pointinghand.poof.resizedown.resizeeast.resizeeastwest.resizeleftright."
            "resizeleft.resizenorth.resizenortheastsouthwest.resizenortheast.resizenorthsouth."
            "resizenorthwestsoutheast.resizenorthwest.resizeright.resizesouth.resizesoutheast.resizesouthwest."
            "resizeupdown.resizeup.resizewest.screenshotselection.screenshotwindow.zoomout.zoomin.ibeamstroke."
            "ibeamverticalstroke.ibeamvertical.ibeam";
        std::unordered_set<std::string_view> set;
        std::size_t from = 0;
        while (from <= joined.size()) {
            const std::size_t dot = std::min(joined.find('.', from), joined.size());
            set.insert(joined.substr(from, dot - from));
            from = dot + 1;
        }
        return set;
    }();
    return names;
}

bool isPressOrDrag(const CursorEvent& event) {
    return event.type == MotionEvents::mouseDown || event.type == MotionEvents::mouseDragged;
}

}  // namespace

const SpringConfig& CursorMotion::dragSpring() {
    static const SpringConfig spring = ExactSpring::settlingWithin({1000, 40, 1, true, 0.002}, 40);
    return spring;
}

CursorMotion::CursorMotion(Inputs inputs) : inp_(std::move(inputs)) {
    CursorInput& input = inp_.input;
    skippedEvents_ = MotionEvents::keepFiniteInTimeOrder(input.events) +
                     MotionEvents::keepFiniteInTimeOrder(input.clicks);

    std::vector<CursorEvent> events = input.events;
    for (CursorEvent& event : events) {
        event.x -= inp_.cropOrigin.x;
        event.y -= inp_.cropOrigin.y;
    }
    if (inp_.cursor.removeShakeTreshold != 0) {
        MotionEvents::eraseShake(events, inp_.cursor.removeShakeTreshold);
    }
    preparePlayed(std::move(events));
    for (const CursorEvent& event : played_) {
        if (MotionEvents::isClick(event)) {
            playedClicks_.push_back(event);
        }
    }
    typeEvents_ = inp_.cursor.optimizeOriginalTypes ? optimizeTypes(input.events) : input.events;
    rotationKeys_ = inp_.cursor.rotatesWithDirection()
                        ? followKeys(played_)
                        : tiltKeys(played_, inp_.cursor.rotateOnXMovementRatio);
    stopMovementAt_ =
        (inp_.slices.empty() ? 0 : inp_.slices.back().sourceEndMs) - inp_.cursor.stopMovementInLastPartMs;

    for (const CursorInput::Keystroke& key : input.keystrokes) {
        if (std::isfinite(key.t)) {
            keystrokes_.push_back(key);
        } else {
            ++skippedEvents_;
        }
    }
    std::stable_sort(keystrokes_.begin(), keystrokes_.end(),
                     [](const CursorInput::Keystroke& a, const CursorInput::Keystroke& b) { return a.t < b.t; });
    downsBefore_.reserve(keystrokes_.size() + 1);
    downsBefore_.push_back(0);
    for (const CursorInput::Keystroke& key : keystrokes_) {
        downsBefore_.push_back(downsBefore_.back() + (key.isDown ? 1 : 0));
    }

    buildFrames();
}

void CursorMotion::preparePlayed(std::vector<CursorEvent> events) {
    const TimelineMap& timeline = inp_.timeline;
    const std::optional<double> loop = inp_.cursor.loopPositionBeforeEndMs.value;
    const double start = timeline.sourceTimeAtOutput(0);
    double endOut = timeline.durationMs() - loop.value_or(0);
    if (!(endOut > 0)) {
        endOut = 0;
    }
    const double end = timeline.sourceTimeAtOutput(endOut);
    if (!MotionEvents::keepPlayed(events, start, end)) {
        return;
    }
    played_ = std::move(events);
    std::optional<CursorEvent> loopBack;
    if (loop) {
        loopBack = played_.front();
        loopBack->t = played_.back().t + 1;
    }
    played_.front().t = start;
    if (loopBack) {
        played_.push_back(std::move(*loopBack));
    }
}

std::vector<CursorEvent> CursorMotion::removeShake(std::span<const CursorEvent> events, double threshold) {
    return MotionEvents::removeShake(events, threshold);
}

std::vector<CursorEvent> CursorMotion::optimizeTypes(std::span<const CursorEvent> events) {
    std::vector<CursorEvent> out;
    const CursorEvent* anchor = nullptr;  // the first event of the current run of one cursor id since a press
    for (const CursorEvent& event : events) {
        if (anchor == nullptr || event.cursorId != anchor->cursorId) {
            anchor = &event;
        }
        const CursorEvent* last = out.empty() ? nullptr : &out.back();
        if (event.type == MotionEvents::mouseDragged) {
            if (last == nullptr || event.cursorId != last->cursorId) {
                out.push_back(event);
            }
        } else if (event.type == MotionEvents::mouseMoved) {
            if (last != nullptr && last->type == MotionEvents::mouseUp && last->cursorId != event.cursorId &&
                event.t - last->t > backToArrowMs) {
                CursorEvent arrow = event;
                arrow.cursorId = "arrow";
                out.push_back(std::move(arrow));
            }
        } else if (event.type == MotionEvents::mouseDown) {
            if (anchor != nullptr) {
                out.push_back(*anchor);
                anchor = nullptr;
            }
        } else if (event.type == MotionEvents::mouseUp) {
            out.push_back(event);
        }
    }
    return out;
}

std::string_view CursorMotion::typeName(std::string_view cursorId) {
    if (cursorId.starts_with(customCursorPrefix)) {
        return cursorId;
    }
    const auto& recorded = recordedCursorNames();
    if (const auto found = recorded.find(cursorId); found != recorded.end()) {
        return found->second;
    }
    const auto& set = setTypeNames();
    if (const auto found = set.find(cursorId); found != set.end()) {
        return *found;
    }
    return defaultTypeName;
}

std::string_view CursorMotion::cursorTypeAtSource(double sourceMs) const {
    if (inp_.cursor.alwaysUseDefault) {
        return defaultTypeName;
    }
    if (const auto at = MotionEvents::inEffectAt<CursorEvent>(typeEvents_, sourceMs)) {
        return typeName(typeEvents_[*at].cursorId);
    }
    return typeName("arrow");
}

const CursorEvent* CursorMotion::effectiveEvent(double sourceMs) const {
    if (inp_.mouseSpring) {
        if (const auto click = MotionEvents::firstFrom<CursorEvent>(playedClicks_, sourceMs);
            click && playedClicks_[*click].t - sourceMs <= 500) {
            return &playedClicks_[*click];
        }
    }
    const auto at = MotionEvents::inEffectOrFirst<CursorEvent>(played_, sourceMs);
    return at ? &played_[*at] : nullptr;
}

SpringConfig CursorMotion::movementSpring(double sourceMs, bool dragged) const {
    if (!inp_.mouseSpring) {
        return SpringConfig::instant();
    }
    const double s = std::min(sourceMs, stopMovementAt_);
    if (const Slice* slice = sliceAtSource(s); slice != nullptr && slice->disableSmoothMouseMovement) {
        return SpringConfig::instant();
    }
    if (dragged) {
        return dragSpring();
    }
    const auto& clicks = inp_.input.clicks;
    if (const auto click = MotionEvents::firstFrom<CursorEvent>(clicks, s); click && clicks[*click].t - s <= 175) {
        return clickApproachSpring;
    }
    return *inp_.mouseSpring;
}

bool CursorMotion::isShown(double sourceMs) const {
    if (played_.empty() || sourceMs < played_.front().t) {
        return false;
    }
    if (const Slice* slice = sliceAtSource(sourceMs); slice != nullptr && slice->hideCursor) {
        return false;
    }
    const std::optional<double> hideAfter = inp_.cursor.hideNotMovingAfterMs.value;
    if (!hideAfter) {
        return true;
    }
    const auto at = MotionEvents::inEffectAt<CursorEvent>(played_, sourceMs);
    return at && *hideAfter >= std::abs(played_[*at].t - sourceMs);
}

bool CursorMotion::isTyping(double sourceMs) const {
    auto byTime = [](const CursorInput::Keystroke& key, double t) { return key.t < t; };
    const auto from = std::lower_bound(keystrokes_.begin(), keystrokes_.end(), sourceMs - 1800, byTime);
    const auto to = std::upper_bound(keystrokes_.begin(), keystrokes_.end(), sourceMs,
                                     [](double t, const CursorInput::Keystroke& key) { return t < key.t; });
    if (!(from < to)) {
        return false;
    }
    const double lastKeyMs = (to - 1)->t;
    const auto first = static_cast<std::size_t>(from - keystrokes_.begin());
    const auto end = static_cast<std::size_t>(to - keystrokes_.begin());
    if (downsBefore_[end] - downsBefore_[first] <= 2) {
        return false;
    }
    const auto pointer = MotionEvents::inEffectAt<CursorEvent>(inp_.input.events, sourceMs);
    return !pointer || inp_.input.events[*pointer].t <= lastKeyMs;
}

const Slice* CursorMotion::sliceAtSource(double sourceMs) const {
    for (const Slice& slice : inp_.slices) {
        if (slice.sourceStartMs <= sourceMs && sourceMs < slice.sourceEndMs) {
            return &slice;
        }
    }
    if (!inp_.slices.empty() && sourceMs == inp_.slices.back().sourceEndMs) {
        return &inp_.slices.back();
    }
    return nullptr;
}

CursorMotion::Targets CursorMotion::targets(double playbackMs) const {
    const double s = inp_.timeline.sourceTimeAtOutput(playbackMs);
    const double divisorX = std::max(1.0, inp_.cropSize.width);
    const double divisorY = std::max(1.0, inp_.cropSize.height);
    const CursorEvent* event = effectiveEvent(s);
    const Point position = event != nullptr ? Point{event->x / divisorX, event->y / divisorY} : Point{0.5, 0.5};

    const double rotation = inp_.cursor.baseRotation * std::numbers::pi / 180 + keyValue(rotationKeys_, s);
    const SpringConfig& rotationSpring =
        inp_.cursor.rotatesWithDirection() ? directionalRotationSpring : tiltRotationSpring;

    Targets targets;
    if (inp_.drawsCursor && !inp_.cursor.hide && event != nullptr) {
        const double scale = isPressOrDrag(*event) ? 0.9 : 1;
        const SpringConfig pointer = movementSpring(s, event->type == MotionEvents::mouseDragged);
        double opacity = 0;
        double fadeBlur = 10;
        SpringConfig opacitySpring = showHideSpring;
        if (isTyping(s)) {
            opacitySpring = typingFadeSpring;
        } else if (isShown(s)) {
            opacity = 1;
            fadeBlur = 0;
        }
        targets.values = {position.x, position.y, scale, rotation, opacity, fadeBlur};
        targets.springs = {pointer, pointer, pointer, rotationSpring, opacitySpring, showHideSpring};
        targets.motionBlur = inp_.motionBlurAmount * inp_.fps / 60;
    } else {
        targets.values = {position.x, position.y, 0, rotation, 0, 0};
        targets.springs = {SpringConfig::instant(), SpringConfig::instant(), SpringConfig::instant(), rotationSpring,
                           SpringConfig::instant(), showHideSpring};
        targets.motionBlur = 0;
    }
    return targets;
}

void CursorMotion::buildFrames() {
    frames_ = FrameTable::simulate<CursorFrame>(
        inp_.timeline.durationMs(), inp_.fps, [this](double t) { return targets(t); },
        [](const ExactSpring& spring, const Targets& targets) {
            const auto& p = spring.paths;
            return CursorFrame{{p[0].value, p[1].value}, p[2].value, p[3].value, p[4].value, p[5].value,
                               targets.motionBlur};
        });
}

CursorFrame CursorMotion::frameAtPlayback(double playbackMs) const {
    return FrameTable::frameAt(frames_, inp_.fps, playbackMs);
}

}  // namespace tavrin
