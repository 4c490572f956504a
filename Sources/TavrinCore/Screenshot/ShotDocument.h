#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/JSONFields.h"
#include "TavrinCore/Screenshot/ShotFileReference.h"
#include "TavrinCore/Screenshot/ShotGlobals.h"
#include "TavrinCore/Screenshot/ShotObject.h"

namespace tavrin {

// The annotated screenshot as a value: the stored image file, the objects over it in drawing order, the
// document-wide properties, and the image's format and scale. A package stores it as "document.json".
struct ShotDocument {
    // An element of "objects" this format does not understand (an object of an unknown kind), kept to be
    // written back before the object that followed it when it was read.
    struct UnknownObject {
        std::size_t position = 0;  // how many understood objects stood before it
        JSONTree json;
        bool operator==(const UnknownObject&) const = default;
    };

    ShotFileReference mainImage;
    std::vector<ShotObject> objects;
    ShotGlobals globals;
    std::string imageFormat = "png";
    double imageRetinaFactor = 1;
    std::vector<UnknownObject> unknownObjects;
    JSONTree::Object unknownMembers;

    ShotDocument() = default;
    ShotDocument(ShotFileReference image, std::vector<ShotObject> list, ShotGlobals properties, std::string format,
                 double retinaFactor)
        : mainImage(std::move(image)), objects(std::move(list)), globals(std::move(properties)),
          imageFormat(std::move(format)), imageRetinaFactor(retinaFactor) {}

    // Decodes the bytes of a "document.json". Throws JSONParseError or DecodingError.
    static ShotDocument fromJSON(std::string_view bytes);
    // The bytes of "document.json": compact, keys sorted at every level. Throws EncodingError for a number that
    // is not finite.
    std::string encodedJSON() const;

    // The "objects" list: the objects read in order, and each element of a kind this format does not have kept
    // in unknownObjects at its place; other elements that do not read are dropped.
    template <class UnknownList>
    struct ObjectListCoding {
        UnknownList* unknownObjects;
        std::vector<ShotObject> decode(const JSONDecoder& decoder) const { return decodeObjects(decoder, *unknownObjects); }
        JSONTree encode(const std::vector<ShotObject>& list) const { return encodeObjects(list, *unknownObjects); }
    };
    static std::vector<ShotObject> decodeObjects(const JSONDecoder& decoder, std::vector<UnknownObject>& unknown);
    static JSONTree encodeObjects(const std::vector<ShotObject>& list, const std::vector<UnknownObject>& unknown);

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        using namespace jsonfields;
        visit("mainImage", self.mainImage);
        visit("objects", self.objects, orDefault, as(ObjectListCoding{&self.unknownObjects}));
        visit("globalProperties", self.globals, lenient);
        visit("imageFormat", self.imageFormat, orDefault);
        visit("imageRetinaFactor", self.imageRetinaFactor, lenient);
        visit(otherMembers, self.unknownMembers);
    }
    TAVRIN_JSON_FIELDS(ShotDocument)

    bool operator==(const ShotDocument&) const = default;
    std::size_t hashValue() const;
};

}  // namespace tavrin

template <>
struct std::hash<tavrin::ShotDocument> {
    std::size_t operator()(const tavrin::ShotDocument& document) const { return document.hashValue(); }
};
