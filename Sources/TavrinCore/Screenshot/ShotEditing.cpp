#include "TavrinCore/Screenshot/ShotEditing.h"

namespace tavrin::ShotEditing {

std::optional<QUuid> topObject(Point point, const ShotDocument& document, double tolerance) {
    for (auto it = document.objects.rbegin(); it != document.objects.rend(); ++it) {
        if (it->hitTest(point, tolerance)) {
            return it->id;
        }
    }
    return std::nullopt;
}

ShotObject duplicate(const ShotObject& object) {
    ShotObject copy = object.moved(duplicateOffset);
    copy.id = QUuid::createUuid();
    return copy;
}

std::int64_t nextCounterNumber(const ShotDocument& document, std::int64_t start) {
    std::optional<std::int64_t> largest;
    for (const auto& object : document.objects) {
        if (object.kind == ShotObjectKind::counter && object.number) {
            largest = std::max(largest.value_or(*object.number), *object.number);
        }
    }
    return largest ? *largest + 1 : start;
}

std::vector<ObjectBox> objectBounds(const ShotDocument& document) {
    std::vector<ObjectBox> boxes;
    boxes.reserve(document.objects.size());
    for (const auto& object : document.objects) {
        boxes.push_back({object.bounds(), object.kind == ShotObjectKind::image});
    }
    return boxes;
}

}  // namespace tavrin::ShotEditing
