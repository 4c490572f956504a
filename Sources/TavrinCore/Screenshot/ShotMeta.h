#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "TavrinCore/Foundation/JSONFields.h"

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

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("documentFormatVersion", self.documentFormatVersion);
        visit("appVersion", self.appVersion);
        visit("appBuild", self.appBuild);
        visit("systemVersion", self.systemVersion);
    }
    TAVRIN_JSON_FIELDS(ShotMeta)

    bool operator==(const ShotMeta&) const = default;
};

}  // namespace tavrin
