#include "TavrinCore/Screenshot/ShotDocument.h"

#include <functional>

#include "TavrinCore/Foundation/HashCombine.h"

namespace tavrin {

namespace {

// An element that names a kind this format does not have: a later format's object, worth keeping.
bool isUnknownKind(const JSONTree& element) {
    const JSONTree* type = element.find("type");
    return type != nullptr && type->isString() && !ShotObjectKinds::fromName(*type->stringIf());
}

}  // namespace

ShotDocument ShotDocument::fromJSON(std::string_view bytes) { return JSONTree::decode<ShotDocument>(JSONTree::parse(bytes)); }

std::string ShotDocument::encodedJSON() const { return JSONTree::data(JSONTree::encode(*this), false, true); }

std::vector<ShotObject> ShotDocument::decodeObjects(const JSONDecoder& decoder, std::vector<UnknownObject>& unknown) {
    if (!decoder.tree().isArray()) {
        decoder.typeMismatch("Array");
    }
    std::vector<ShotObject> list;
    for (std::size_t i = 0; i < decoder.count(); ++i) {
        const JSONDecoder element = decoder.element(i);
        try {
            list.push_back(ShotObject::decode(element));
        } catch (const DecodingError&) {
            if (isUnknownKind(element.tree())) {
                unknown.push_back({list.size(), element.tree()});
            }
        }
    }
    return list;
}

JSONTree ShotDocument::encodeObjects(const std::vector<ShotObject>& list, const std::vector<UnknownObject>& unknown) {
    JSONTree::Array elements;
    elements.reserve(list.size() + unknown.size());
    std::size_t nextUnknown = 0;
    const auto flushUnknown = [&](std::size_t upTo) {
        for (; nextUnknown < unknown.size() && unknown[nextUnknown].position <= upTo; ++nextUnknown) {
            elements.push_back(unknown[nextUnknown].json);
        }
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        flushUnknown(i);
        elements.push_back(list[i].encode());
    }
    for (; nextUnknown < unknown.size(); ++nextUnknown) {
        elements.push_back(unknown[nextUnknown].json);
    }
    return JSONTree(std::move(elements));
}

std::size_t ShotDocument::hashValue() const {
    std::size_t seed = mainImage.hashValue();
    hashCombine(seed, static_cast<double>(objects.size()));
    for (const auto& object : objects) {
        hashCombine(seed, static_cast<double>(object.hashValue()));
    }
    hashCombine(seed, static_cast<double>(globals.hashValue()));
    hashCombine(seed, static_cast<double>(std::hash<std::string>{}(imageFormat)));
    hashCombine(seed, imageRetinaFactor);
    return seed;
}

}  // namespace tavrin
