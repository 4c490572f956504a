#include "TavrinCore/Screenshot/ShotPackageError.h"

#include <string>

namespace tavrin {

ShotPackageError::ShotPackageError(Case errorCase) : TavrinError(std::string(message(errorCase))), case_(errorCase) {}

std::optional<ShotPackageError::Case> ShotPackageError::caseFromRawValue(std::int64_t raw) {
    if (raw < 0 || raw > static_cast<std::int64_t>(Case::fileReferenceOutsidePackage)) {
        return std::nullopt;
    }
    return static_cast<Case>(raw);
}

std::string_view ShotPackageError::message(Case errorCase) {
    switch (errorCase) {
    case Case::imageObjectNotFound: return "Image object not found.";
    case Case::fileWrapperWrite: return "File Wrapper write error.";
    case Case::fileWrapperRead: return "File Wrapper read error.";
    case Case::compression: return "File compression error.";
    case Case::decompression: return "File decompression error.";
    case Case::imageNotDecodable: return "Image object cannot be decoded.";
    case Case::propertyNotEncodable: return "Codable property cannot be encoded.";
    case Case::fileReferenceTIFF: return "File reference TIFF error.";
    case Case::fileReferenceContents: return "File reference contents error.";
    case Case::fileReferenceOutsidePackage: return "File reference names a file outside the package’s files folder.";
    }
    return "File Wrapper read error.";
}

}  // namespace tavrin
