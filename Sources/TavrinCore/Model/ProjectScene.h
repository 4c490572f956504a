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
#include "TavrinCore/Model/StoredItems.h"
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
    // is merged item by item with the stored object of the same "id", stored masks that could not be read are
    // kept as they are, and a cleared export range is removed.
    JSONTree encodeOver(const JSONTree& stored) const;

    bool operator==(const ProjectScene&) const = default;
};

// Whether the tree decodes as an Item.
template <class Item>
bool decodesAs(const JSONTree& tree) {
    try {
        JSONTree::decode<Item>(tree);
        return true;
    } catch (const TavrinError&) {
        return false;
    }
}

// What becomes of stored elements that no item takes when a list is merged back: a list read all or nothing
// drops them (their items were removed); a list read element by element also keeps, unchanged, those that it
// could not read, since no item stands for them.
enum class UnreadItems { drop, keep };

// The items encoded in list order, each merged over its own stored object of the same "id" (the n-th item with
// an id over the n-th stored object with it). Stored objects that no item takes are dropped, apart from those
// the unread rule keeps, which follow the items in stored order.
template <class Item>
JSONTree mergeByID(const JSONTree* stored, const std::vector<Item>& items, UnreadItems unread = UnreadItems::drop) {
    StoredItems index(stored);
    JSONTree::Array result;
    result.reserve(items.size());
    for (const auto& item : items) {
        result.push_back(JSONTree::merge(index.take(item.id), JSONCoding<Item>::encode(item)));
    }
    if (unread == UnreadItems::keep) {
        for (const JSONTree* leftover : index.leftovers()) {
            if (!decodesAs<Item>(*leftover)) {
                result.push_back(*leftover);
            }
        }
    }
    return JSONTree(std::move(result));
}

}  // namespace tavrin
