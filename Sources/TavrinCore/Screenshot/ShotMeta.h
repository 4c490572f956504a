#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {

// The content of a package's "meta.json": the format version and the application and system that wrote it.
struct ShotMeta {
    std::int64_t documentFormatVersion = currentVersion;
    std::optional<std::string> appVersion;
    std::optional<std::string> appBuild;
    std::optional<std::string> systemVersion;

    static constexpr std::int64_t currentVersion = 1;

    // The metadata of the running application: Tavrin's version ("dev" when it has none), no build number,
    // and the running kernel's version as major.minor.patch.
    static ShotMeta current();
    // "major.minor.patch" from a release text such as "6.1.0-18-amd64"; missing numbers are 0.
    static std::string systemVersionFromRelease(std::string_view release);

    static ShotMeta decode(const JSONDecoder& decoder);
    JSONTree encode() const;

    bool operator==(const ShotMeta&) const = default;
};

}  // namespace tavrin
