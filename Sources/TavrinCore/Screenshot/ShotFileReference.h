#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {

// A file inside a screenshot package's "files" folder, found by name alone. JSON: {"fileType", "name"}.
struct ShotFileReference {
    std::string name;
    // 0 for the package's main image, 1 for every other stored file.
    std::int64_t fileType = 0;

    // Whether the name can only name a plain entry directly inside the folder: not empty, not "." or "..",
    // without "/" or NUL. A name read from a document must pass this before it is used as a path.
    static bool isPlainName(std::string_view name);

    static ShotFileReference decode(const JSONDecoder& decoder);
    JSONTree encode() const;

    bool operator==(const ShotFileReference&) const = default;
    std::size_t hashValue() const;
};

}  // namespace tavrin

template <>
struct std::hash<tavrin::ShotFileReference> {
    std::size_t operator()(const tavrin::ShotFileReference& reference) const { return reference.hashValue(); }
};
