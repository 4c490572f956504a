#include "TavrinCore/Picker/TargetPickerModel.h"

#include <algorithm>

namespace tavrin {

void TargetPickerModel::setMode(std::optional<PickerMode> mode) {
    assign(mode_, mode);
    setHoveredDisplayID(std::nullopt);
    setHoveredWindowID(std::nullopt);
    setSelectedWindowID(std::nullopt);
    setArea(std::nullopt);
    setAreaDisplayID(std::nullopt);
    setDrawingArea(false);
    std::optional<std::uint32_t> preselected;
    if (mode == PickerMode::display) {
        const std::vector<std::uint32_t> displays = environment_.displayIDs();
        if (displays.size() == 1) {
            preselected = displays.front();
        }
    }
    setSelectedDisplayID(preselected);
    if (mode == PickerMode::window) {
        refreshWindows();
    }
}

void TargetPickerModel::setOptions(PickerOptions options) {
    options_ = std::move(options);
    if (onChange) {
        onChange();
    }
}

std::optional<CapturableWindow> TargetPickerModel::listed(const std::optional<std::uint32_t>& id) const {
    if (!id) {
        return std::nullopt;
    }
    const auto found =
        std::find_if(windows_.begin(), windows_.end(), [&](const CapturableWindow& w) { return w.id == *id; });
    if (found == windows_.end()) {
        return std::nullopt;
    }
    return *found;
}

void TargetPickerModel::setPointerLocation(Point location) {
    if (pointerLocation_ == location) {
        return;
    }
    pointerLocation_ = location;
    if (onPointerChange) {
        onPointerChange();
    }
}

void TargetPickerModel::setCommandHeld(bool held) {
    if (commandHeld_ == held) {
        return;
    }
    commandHeld_ = held;
    if (onPointerChange) {
        onPointerChange();
    }
}

void TargetPickerModel::clickDisplay(std::uint32_t displayID) {
    if (options_.commit == PickerCommit::immediate) {
        if (onCommit) {
            onCommit(CaptureTarget::display(displayID));
        }
        return;
    }
    setSelectedDisplayID(displayID);
}

void TargetPickerModel::clickHoveredWindow() {
    if (!hoveredWindowID_) {
        return;
    }
    if (options_.commit == PickerCommit::immediate) {
        if (onCommit) {
            onCommit(CaptureTarget::window(*hoveredWindowID_));
        }
        return;
    }
    if (selectedWindowID_ == hoveredWindowID_) {
        setSelectedWindowID(std::nullopt);
    } else {
        setSelectedWindowID(hoveredWindowID_);
    }
}

void TargetPickerModel::finishAreaDrag() {
    if (options_.commit != PickerCommit::immediate) {
        return;
    }
    if (area_ && areaDisplayID_ && area_->width() >= 1 && area_->height() >= 1 && onCommit) {
        onCommit(CaptureTarget::areaOf(*areaDisplayID_, *area_));
    }
}

void TargetPickerModel::setAreaOrigin(Point origin) {
    if (!area_ || !areaDisplayID_) {
        return;
    }
    const std::optional<Rect> bounds = environment_.displayBounds(*areaDisplayID_);
    if (!bounds) {
        return;
    }
    const double x = std::min(std::max(origin.x, bounds->minX()), bounds->maxX() - area_->width());
    const double y = std::min(std::max(origin.y, bounds->minY()), bounds->maxY() - area_->height());
    setArea(Rect(x, y, area_->width(), area_->height()));
}

std::optional<PickerMode> TargetPickerModel::spaceToggle(bool controlHeld, bool optionHeld, bool commandHeld) const {
    if (controlHeld || optionHeld || commandHeld) {
        return std::nullopt;
    }
    if (mode_ == PickerMode::area) {
        return PickerMode::window;
    }
    if (mode_ == PickerMode::window) {
        return PickerMode::area;
    }
    return std::nullopt;
}

}  // namespace tavrin
