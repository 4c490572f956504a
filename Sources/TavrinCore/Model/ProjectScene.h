#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/JSONCoding.h"
#include "TavrinCore/Model/ExportRange.h"
#include "TavrinCore/Model/SceneLayout.h"
#include "TavrinCore/Model/SceneMask.h"
#include "TavrinCore/Model/Slice.h"
#include "TavrinCore/Model/ZoomRange.h"

namespace tavrin {

// One scene of a project: its zoom ranges, slices, camera layouts and masks, all placed in source time, and an
// optional export range. Lists keep the order they were read or built in; nothing is sorted or validated.
struct ProjectScene {
    static constexpr std::string_view recordingType = "recording";

    std::string type;
    std::string id;
    std::string name;
    std::int64_t index = 0;
    std::vector<ZoomRange> zooms;
    std::vector<Slice> slices;
    std::vector<SceneLayout> layouts;
    std::vector<SceneMask> masks;
    std::optional<ExportRange> tavrinExportRange;

    // The first enabled layout holding the time (start inclusive, end exclusive), or null; the pointer is into
    // this scene.
    const SceneLayout* layoutAtSource(double sourceMs) const;
    // Turns every zoom into a manual one; true when any zoom changed.
    bool forceManualZooms();

    static ProjectScene decode(const JSONDecoder& decoder);
    JSONTree encode() const;

    // The scene written over the object stored for it, so that members no record holds survive: each item list
    // is merged item by item with the stored object of the same "id", and a cleared export range is removed.
    JSONTree encodeOver(const JSONTree& stored) const;

    bool operator==(const ProjectScene&) const = default;
};

// The items encoded in list order, each merged over the first object of the stored array with the same "id".
// Stored objects that no item matches are dropped.
template <class Item>
JSONTree mergeByID(const JSONTree* stored, const std::vector<Item>& items);

// One item encoded and merged over the first object of a stored array whose "id" is the given text.
JSONTree mergeOverStoredItem(const JSONTree* stored, std::string_view id, const JSONTree& encoded);

template <class Item>
JSONTree mergeByID(const JSONTree* stored, const std::vector<Item>& items) {
    JSONTree::Array result;
    result.reserve(items.size());
    for (const auto& item : items) {
        result.push_back(mergeOverStoredItem(stored, item.id, JSONCoding<Item>::encode(item)));
    }
    return JSONTree(std::move(result));
}

}  // namespace tavrin
