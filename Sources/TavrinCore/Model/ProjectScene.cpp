#include "TavrinCore/Model/ProjectScene.h"

namespace tavrin {

namespace {

// The elements of the array under the key that decode as T, in order; none when it is missing or not an array.
template <class T>
std::vector<T> decodableElements(const JSONDecoder& decoder, std::string_view key) {
    std::vector<T> result;
    const JSONTree* member = decoder.tree().find(key);
    if (member == nullptr || !member->isArray()) {
        return result;
    }
    const JSONDecoder list = decoder.member(key);
    for (std::size_t index = 0; index < list.count(); ++index) {
        try {
            result.push_back(list.element(index).decode<T>());
        } catch (const TavrinError&) {
        }
    }
    return result;
}

}  // namespace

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
    // A bad mask never fails the scene; it is left out here and written back unchanged by encodeOver.
    scene.masks = decodableElements<SceneMask>(decoder, "masks");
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
    encoded["masks"] = mergeByID(stored.find("masks"), masks, UnreadItems::keep);
    JSONTree result = JSONTree::merge(stored, encoded);
    if (const JSONTree* range = encoded.find("tavrinExportRange")) {
        result["tavrinExportRange"] = *range;
    } else {
        result.erase("tavrinExportRange");
    }
    return result;
}

}  // namespace tavrin
