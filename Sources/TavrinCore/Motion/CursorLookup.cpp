#include "TavrinCore/Motion/CursorLookup.h"

#include <algorithm>

#include "TavrinCore/Assets/CursorSets.h"

namespace tavrin {

namespace {

bool isCustom(std::string_view id) { return id.starts_with("custom-"); }

std::optional<CursorSets::Variant> chooseVariant(const CursorSets::CursorSet& set, const std::string& type,
                                                 const std::optional<std::map<std::string, std::string>>& choice) {
    const auto& cursors = set.cursors;
    std::string keyType = type;
    if (!cursors.contains(keyType)) {
        keyType = cursors.contains("pointer") ? "pointer" : "pointinghand";
    }
    if (const auto list = cursors.find(keyType); list != cursors.end()) {
        if (choice) {
            if (const auto chosen = choice->find(keyType); chosen != choice->end()) {
                for (const auto& variant : list->second) {
                    if (variant.id == chosen->second) {
                        return variant;
                    }
                }
            }
        }
        return list->second.front();
    }
    if (cursors.empty()) {
        return std::nullopt;
    }
    return cursors.begin()->second.front();
}

std::string keyOf(const std::string& variantID) {
    std::size_t start = 0;
    while (start < variantID.size() && variantID[start] == '-') {
        ++start;
    }
    if (start == variantID.size()) {
        return variantID;
    }
    const auto end = variantID.find('-', start);
    return variantID.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

Point CursorLookup::hotspot01(const CursorInfo& info) {
    return Point{info.hotSpot.x / std::max(info.standardSize.width, 1.0),
                 info.hotSpot.y / std::max(info.standardSize.height, 1.0)};
}

CursorLookup::CursorLookup(const Inputs& inputs, CursorSets& library) {
    auto infoOf = [&](const std::string& id) {
        const auto found = inputs.infos.find(id);
        return found == inputs.infos.end() ? Point{} : hotspot01(found->second);
    };
    auto typeOf = [&](const std::string& id) {
        return inputs.typeName ? inputs.typeName(id) : std::string("pointer");
    };
    const auto set = library.set(inputs.setID);
    if (!set) {
        for (const auto& id : inputs.recordedIDs) {
            if (auto art = library.recordedArtwork(id, inputs.recordingDir, infoOf(id))) {
                byType_.insert_or_assign(isCustom(id) ? id : typeOf(id), std::move(*art));
            }
        }
        return;
    }
    const bool isSystemSet = set->id == "macos";
    for (const auto& id : inputs.recordedIDs) {
        if (isCustom(id)) {
            if (isSystemSet) {
                if (auto art = library.recordedArtwork(id, inputs.recordingDir, infoOf(id))) {
                    byType_.insert_or_assign(id, std::move(*art));
                }
            }
            continue;
        }
        const std::string type = typeOf(id);
        if (isSystemSet && !set->cursors.contains(type)) {
            if (auto art = library.recordedArtwork(id, inputs.recordingDir, infoOf(id))) {
                byType_.emplace(type, std::move(*art));
                continue;
            }
        }
        const auto variant = chooseVariant(*set, type, inputs.variants);
        if (!variant) {
            continue;
        }
        if (auto art = library.artwork(*variant)) {
            byType_.emplace(keyOf(variant->id), std::move(*art));
        }
    }
}

std::optional<CursorArtwork> CursorLookup::artForType(std::string_view type) const {
    for (const std::string_view key : {type, std::string_view("pointer"), std::string_view("pointinghand")}) {
        if (const auto found = byType_.find(key); found != byType_.end()) {
            return found->second;
        }
    }
    return std::nullopt;
}

}  // namespace tavrin
