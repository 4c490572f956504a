#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Screenshot/ShotEditing.h"

namespace tavrin {

// Grows a document's crop so that objects drawn outside the image stay visible, and returns to the user's own
// crop once they are back inside.
namespace CanvasExpansion {

inline constexpr double margin = 10;

Rect expandedCrop(const std::optional<Rect>& current, Size imageSize, const std::vector<ShotEditing::ObjectBox>& objects);

struct Resolution {
    std::optional<Rect> crop;
    std::optional<Rect> base;
    bool operator==(const Resolution&) const = default;
};
Resolution resolve(const std::optional<Rect>& crop, const std::optional<Rect>& base, Size imageSize,
                   const std::vector<ShotEditing::ObjectBox>& objects);

}  // namespace CanvasExpansion

}  // namespace tavrin
