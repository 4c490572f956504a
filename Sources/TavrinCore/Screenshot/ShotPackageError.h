#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "TavrinCore/Foundation/TavrinError.h"

namespace tavrin {

// The one error of screenshot package operations; file-system and JSON errors are replaced by one of its cases.
class ShotPackageError : public TavrinError {
public:
    enum class Case : std::int64_t {
        imageObjectNotFound = 0,
        fileWrapperWrite = 1,
        fileWrapperRead = 2,
        compression = 3,
        decompression = 4,
        imageNotDecodable = 5,
        propertyNotEncodable = 6,
        fileReferenceTIFF = 7,
        fileReferenceContents = 8,
        // A file reference whose name is not a plain file directly inside the package's "files" folder.
        fileReferenceOutsidePackage = 9,
    };

    explicit ShotPackageError(Case errorCase);

    static std::optional<Case> caseFromRawValue(std::int64_t raw);
    static std::string_view message(Case errorCase);

    Case errorCase() const noexcept { return case_; }
    std::int64_t code() const noexcept { return static_cast<std::int64_t>(case_); }

    bool operator==(const ShotPackageError& other) const { return case_ == other.case_; }

private:
    Case case_;
};

}  // namespace tavrin
