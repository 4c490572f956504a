#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QUuid>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Screenshot/ShotDocument.h"
#include "TavrinCore/Screenshot/ShotObject.h"

namespace tavrin {

// Document-level editing helpers of the annotation editor.
namespace ShotEditing {

inline constexpr Size duplicateOffset{20, -20};

// The id of the topmost object (the last in document order) that the point hits, or none.
std::optional<QUuid> topObject(Point point, const ShotDocument& document, double tolerance);
// The object moved by the duplicate offset with a fresh id.
ShotObject duplicate(const ShotObject& object);
// One more than the largest counter number, or start when there is no numbered counter.
std::int64_t nextCounterNumber(const ShotDocument& document, std::int64_t start);

struct ObjectBox {
    Rect rect;
    bool isImage = false;
};
// Every object's bounds (possibly null) and whether it is an image, in document order.
std::vector<ObjectBox> objectBounds(const ShotDocument& document);

}  // namespace ShotEditing

}  // namespace tavrin
