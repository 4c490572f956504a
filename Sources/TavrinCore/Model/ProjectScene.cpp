#include "TavrinCore/Model/ProjectScene.h"

namespace tavrin {

const SceneLayout* ProjectScene::layoutAtSource(double sourceMs) const {
    for (const auto& layout : layouts) {
        if (!layout.isDisabled && layout.contains(sourceMs)) {
            return &layout;
        }
    }
    return nullptr;
}

bool ProjectScene::forceManualZooms() {
    bool changed = false;
    for (auto& zoom : zooms) {
        if (zoom.type != ZoomRange::manualType) {
            zoom.type = std::string(ZoomRange::manualType);
            changed = true;
        }
    }
    return changed;
}

ProjectScene ProjectScene::decode(const JSONDecoder& decoder) {
    ProjectScene scene;
    scene.type = decoder.required<std::string>("type");
    scene.id = decoder.required<std::string>("id");
    scene.name = decoder.required<std::string>("name");
    scene.index = decoder.required<std::int64_t>("index");
    scene.zooms = decoder.required<std::vector<ZoomRange>>("zooms");
    scene.slices = decoder.required<std::vector<Slice>>("slices");
    scene.layouts = decoder.value<std::vector<SceneLayout>>("layouts", {});
    // One bad mask drops the whole list rather than the scene.
    scene.masks = decoder.lenient<std::vector<SceneMask>>("masks").value_or(std::vector<SceneMask>{});
    scene.tavrinExportRange = decoder.lenient<ExportRange>("tavrinExportRange");
    return scene;
}

JSONTree ProjectScene::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("type", type);
    encoder.required("id", id);
    encoder.required("name", name);
    encoder.required("index", index);
    encoder.required("zooms", zooms);
    encoder.required("slices", slices);
    encoder.required("layouts", layouts);
    encoder.required("masks", masks);
    encoder.optional("tavrinExportRange", tavrinExportRange);
    return std::move(encoder).tree();
}

JSONTree ProjectScene::encodeOver(const JSONTree& stored) const {
    JSONTree encoded = encode();
    encoded["slices"] = mergeByID(stored.find("slices"), slices);
    encoded["zooms"] = mergeByID(stored.find("zooms"), zooms);
    encoded["layouts"] = mergeByID(stored.find("layouts"), layouts);
    encoded["masks"] = mergeByID(stored.find("masks"), masks);
    JSONTree result = JSONTree::merge(stored, encoded);
    if (const JSONTree* range = encoded.find("tavrinExportRange")) {
        result["tavrinExportRange"] = *range;
    } else {
        result.erase("tavrinExportRange");
    }
    return result;
}

JSONTree mergeOverStoredItem(const JSONTree* stored, std::string_view id, const JSONTree& encoded) {
    if (stored != nullptr) {
        if (const auto* array = stored->arrayIf()) {
            for (const auto& object : *array) {
                const JSONTree* storedID = object.find("id");
                if (storedID != nullptr && storedID->isString() && *storedID->stringIf() == id) {
                    return JSONTree::merge(object, encoded);
                }
            }
        }
    }
    return encoded;
}

}  // namespace tavrin
