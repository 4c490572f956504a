#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

// A file inside a screenshot package's "files" folder, found by name alone. JSON: {"fileType", "name"}.
struct ShotFileReference {
    std::string name;
    // 0 for the package's main image, 1 for every other stored file.
    std::int64_t fileType = 0;

    // Whether the name can only name a plain entry directly inside the folder: not empty, not "." or "..",
    // without "/" or NUL. A name read from a document must pass this before it is used as a path.
    static bool isPlainName(std::string_view name);

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("name", self.name);
        visit("fileType", self.fileType);
    }
    TAVRIN_JSON_FIELDS(ShotFileReference)

    bool operator==(const ShotFileReference&) const = default;
    std::size_t hashValue() const;
};

}  // namespace tavrin

template <>
struct std::hash<tavrin::ShotFileReference> {
    std::size_t operator()(const tavrin::ShotFileReference& reference) const { return reference.hashValue(); }
};
