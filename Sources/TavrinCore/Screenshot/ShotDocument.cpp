#include "TavrinCore/Screenshot/ShotDocument.h"

#include <functional>

#include "TavrinCore/Foundation/GeometryCoding.h"
#include "TavrinCore/Foundation/HashCombine.h"

namespace tavrin {

namespace {

constexpr std::string_view documentKeys[] = {"mainImage", "objects", "globalProperties", "imageFormat",
                                             "imageRetinaFactor"};

// An element that names a kind this format does not have: a later format's object, worth keeping.
bool isUnknownKind(const JSONTree& element) {
    const JSONTree* type = element.find("type");
    return type != nullptr && type->isString() && !ShotObjectKinds::fromName(*type->stringIf());
}

}  // namespace

ShotDocument ShotDocument::fromJSON(std::string_view bytes) { return JSONTree::decode<ShotDocument>(JSONTree::parse(bytes)); }

std::string ShotDocument::encodedJSON() const { return JSONTree::data(JSONTree::encode(*this), false, true); }

ShotDocument ShotDocument::decode(const JSONDecoder& decoder) {
    ShotDocument document;
    document.mainImage = decoder.required<ShotFileReference>("mainImage");
    if (decoder.hasValue("objects")) {
        const JSONDecoder list = decoder.member("objects");
        if (!list.tree().isArray()) {
            list.typeMismatch("Array");
        }
        for (std::size_t i = 0; i < list.count(); ++i) {
            const JSONDecoder element = list.element(i);
            try {
                document.objects.push_back(ShotObject::decode(element));
            } catch (const DecodingError&) {
                if (isUnknownKind(element.tree())) {
                    document.unknownObjects.push_back({document.objects.size(), element.tree()});
                }
            }
        }
    }
    if (auto globals = GeometryCoding::lenient<ShotGlobals>(decoder, "globalProperties")) {
        document.globals = std::move(*globals);
    }
    document.imageFormat = decoder.value<std::string>("imageFormat", "png");
    document.imageRetinaFactor = GeometryCoding::lenient<double>(decoder, "imageRetinaFactor").value_or(1);
    for (const auto& [key, value] : *decoder.tree().objectIf()) {
        if (std::find(std::begin(documentKeys), std::end(documentKeys), key) == std::end(documentKeys)) {
            document.unknownMembers.emplace(key, value);
        }
    }
    return document;
}

JSONTree ShotDocument::encode() const {
    JSONTree::Array list;
    list.reserve(objects.size() + unknownObjects.size());
    std::size_t nextUnknown = 0;
    const auto flushUnknown = [&](std::size_t upTo) {
        for (; nextUnknown < unknownObjects.size() && unknownObjects[nextUnknown].position <= upTo; ++nextUnknown) {
            list.push_back(unknownObjects[nextUnknown].json);
        }
    };
    for (std::size_t i = 0; i < objects.size(); ++i) {
        flushUnknown(i);
        list.push_back(objects[i].encode());
    }
    for (; nextUnknown < unknownObjects.size(); ++nextUnknown) {
        list.push_back(unknownObjects[nextUnknown].json);
    }

    JSONTree::Object object = unknownMembers;
    object["mainImage"] = mainImage.encode();
    object["objects"] = JSONTree(std::move(list));
    object["globalProperties"] = globals.encode();
    object["imageFormat"] = JSONTree(imageFormat);
    object["imageRetinaFactor"] = JSONTree(imageRetinaFactor);
    return JSONTree(std::move(object));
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
