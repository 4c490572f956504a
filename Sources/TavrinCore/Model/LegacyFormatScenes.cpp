#include "TavrinCore/Model/LegacyFormat.h"

#include <algorithm>

#include "TavrinCore/Foundation/JSONErrors.h"
#include "TavrinCore/Foundation/ShortID.h"
#include "TavrinCore/Model/StoredItems.h"

namespace tavrin::LegacyFormat {

namespace {

// The objects among the elements of an array, in order; none when the value is missing or not an array. The
// other elements are no item: they are written back unchanged.
JSONTree::Array objectsIn(const JSONTree* value) {
    JSONTree::Array objects;
    if (value != nullptr && value->isArray()) {
        for (const auto& item : *value->arrayIf()) {
            if (item.isObject()) {
                objects.push_back(item);
            }
        }
    }
    return objects;
}

// The stored camera modes: "layouts" when it is a list, else "cameraModes".
const JSONTree* storedCameraModes(const JSONTree& scene) {
    const JSONTree* layouts = scene.find("layouts");
    return layouts != nullptr && layouts->isArray() ? layouts : scene.find("cameraModes");
}

// Sets "sourceStartMs" and "sourceEndMs" from "startTime" and "endTime", or removes them.
JSONTree withSourceTimes(const JSONTree& item) {
    JSONTree result = item;
    for (const auto& [legacyKey, ownKey] :
         {std::pair{"startTime", "sourceStartMs"}, std::pair{"endTime", "sourceEndMs"}}) {
        if (const JSONTree* time = item.find(legacyKey)) {
            result[ownKey] = *time;
        } else {
            result.erase(ownKey);
        }
    }
    return result;
}

template <class F>
JSONTree::Array mapped(const JSONTree::Array& items, F&& convert) {
    JSONTree::Array result;
    result.reserve(items.size());
    for (const auto& item : items) {
        result.push_back(convert(item));
    }
    return result;
}

// The stored items converted to own records; items that do not convert are left out.
template <class Item, class Convert>
std::vector<Item> storedItems(const JSONTree::Array& stored, Convert&& convert) {
    std::vector<Item> items;
    for (const auto& object : stored) {
        try {
            items.push_back(JSONTree::decode<Item>(convert(object)));
        } catch (const TavrinError&) {
        }
    }
    return items;
}

JSONTree legacyZoom(const ZoomRange& zoom, const JSONTree* stored) {
    JSONTree written = JSONTree::object();
    written["id"] = zoom.id;
    written["zoom"] = zoom.zoom;
    written["type"] = zoom.type;
    written["manualTargetPoint"] = JSONCoding<Point01>::encode(zoom.manualTargetPoint);
    written["isDisabled"] = zoom.isDisabled;
    written["hasInstantAnimation"] = zoom.hasInstantAnimation;
    written["startTime"] = zoom.sourceStartMs;
    written["endTime"] = zoom.sourceEndMs;
    if (stored != nullptr) {
        return JSONTree::merge(*stored, written);
    }
    JSONTree fresh =
        JSONTree::parse(R"({"snapToEdgesRatio": 0.25, "glideDirection": null, "glideSpeed": 0.5, "isSystem": false})");
    return JSONTree::merge(fresh, written);
}

std::string legacyLayoutType(const std::string& type) {
    for (const auto& [legacy, own] : layoutTypes()) {
        if (own == type) {
            return legacy;
        }
    }
    return "both";
}

JSONTree legacyLayout(const SceneLayout& layout, const JSONTree* stored) {
    JSONTree written = stored != nullptr ? *stored : JSONTree::object();
    written["id"] = layout.id;
    written["isDisabled"] = layout.isDisabled;
    written["startTime"] = layout.sourceStartMs;
    written["endTime"] = layout.sourceEndMs;
    written["type"] = legacyLayoutType(layout.type);
    if (layout.cameraOverlay && layout.cameraOverlay->overlayCameraPosition01) {
        written["cameraPositionPoint"] = JSONCoding<Point01>::encode(*layout.cameraOverlay->overlayCameraPosition01);
    }
    return written;
}

JSONTree legacyMask(const SceneMask& mask, const JSONTree* stored) {
    JSONTree written = stored != nullptr ? *stored : JSONTree::object();
    const JSONTree* storedType = stored != nullptr ? stored->find("type") : nullptr;
    if (mask.type == SceneMask::Kind::highlight) {
        written["type"] = "highlight";
    } else if (storedType == nullptr || (storedType->string() != "blur" && storedType->string() != "cover")) {
        written["type"] = "sensitive-data";
    }
    written["id"] = mask.id;
    written["isDisabled"] = mask.isDisabled;
    written["startTime"] = mask.sourceStartMs;
    written["endTime"] = mask.sourceEndMs;
    written["bounds"] = JSONCoding<std::vector<RecordingRect>>::encode(mask.bounds);
    written["blur"] = mask.blur;
    written["highlightMaskOpacity"] = mask.highlightMaskOpacity;
    return written;
}

// The items written over their own stored objects (the n-th item with an id over the n-th stored object with
// it), followed by the stored elements that were never read as items, unchanged.
template <class Item, class Write, class Convert>
JSONTree writtenItems(const std::vector<Item>& items, const JSONTree* stored, Write&& write, Convert&& convert) {
    StoredItems index(stored);
    JSONTree::Array result;
    result.reserve(items.size());
    for (const auto& item : items) {
        result.push_back(write(item, index.take(item.id)));
    }
    for (const JSONTree* leftover : index.leftovers()) {
        if (!leftover->isObject() || !decodesAs<Item>(convert(*leftover))) {
            result.push_back(*leftover);
        }
    }
    return JSONTree(std::move(result));
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& layoutTypes() {
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"both", "camera-overlay"}, {"only-screen", "screen-only"}, {"only-camera", "fullscreen-camera"}};
    return table;
}

JSONTree maskFromLegacy(const JSONTree& mask) {
    return withSourceTimes(mask);
}

JSONTree layoutFromLegacy(const JSONTree& mode) {
    JSONTree layout = JSONTree::object();
    const JSONTree* id = mode.find("id");
    layout["id"] = id != nullptr ? *id : JSONTree(ShortID::make());
    const JSONTree* disabled = mode.find("isDisabled");
    layout["isDisabled"] = disabled != nullptr ? *disabled : JSONTree(false);
    const JSONTree* start = mode.find("startTime");
    layout["sourceStartMs"] = start != nullptr ? *start : JSONTree(0);
    const JSONTree* end = mode.find("endTime");
    layout["sourceEndMs"] = end != nullptr ? *end : JSONTree(0);
    std::string type(SceneLayout::cameraOverlayType);
    if (const JSONTree* name = mode.find("type"); name != nullptr && name->isString()) {
        for (const auto& [legacy, own] : layoutTypes()) {
            if (legacy == *name->stringIf()) {
                type = own;
            }
        }
    }
    layout["type"] = type;
    const JSONTree* positionValue = mode.find("cameraPositionPoint");
    const Point01 position =
        snapCameraPosition((positionValue != nullptr ? point(*positionValue) : std::nullopt).value_or(Point01{1, 1}));
    layout["cameraOverlay"]["overlayCameraPosition01"] = JSONCoding<Point01>::encode(position);
    return layout;
}

JSONTree sceneFromLegacy(const JSONTree& legacy, std::int64_t index) {
    JSONTree scene = legacy.isObject() ? legacy : JSONTree::object();
    if (scene.find("index") == nullptr) {
        scene["index"] = index;
    }
    scene["zooms"] = mapped(objectsIn(legacy.find("zoomRanges")), withSourceTimes);
    scene["layouts"] = mapped(objectsIn(storedCameraModes(legacy)), layoutFromLegacy);
    scene["masks"] = mapped(objectsIn(legacy.find("masks")), maskFromLegacy);
    if (scene.find("name") == nullptr) {
        scene["name"] = "Default";
    }
    if (scene.find("type") == nullptr) {
        scene["type"] = std::string(ProjectScene::recordingType);
    }
    return scene;
}

JSONTree legacyScene(const ProjectScene& scene, const JSONTree& base) {
    JSONTree written = base.isObject() ? base : JSONTree::object();
    written["name"] = scene.name;
    written.erase("tavrinExportRange");
    if (scene.tavrinExportRange) {
        try {
            written["tavrinExportRange"] = JSONTree::encode(*scene.tavrinExportRange);
        } catch (const EncodingError&) {
        }
    }
    written["zoomRanges"] = writtenItems(scene.zooms, base.find("zoomRanges"), legacyZoom, withSourceTimes);

    const JSONTree* storedModes = storedCameraModes(base);
    if (scene.layouts != storedItems<SceneLayout>(objectsIn(storedModes), layoutFromLegacy)) {
        written["layouts"] = writtenItems(scene.layouts, storedModes, legacyLayout, layoutFromLegacy);
    }
    const JSONTree* storedMasks = base.find("masks");
    if (scene.masks != storedItems<SceneMask>(objectsIn(storedMasks), maskFromLegacy)) {
        written["masks"] = writtenItems(scene.masks, storedMasks, legacyMask, maskFromLegacy);
    }

    written["slices"] = mergeByID(base.find("slices"), scene.slices);
    return written;
}

}  // namespace tavrin::LegacyFormat
