#include "TavrinCore/Foundation/StudioError.h"

namespace tavrin {

std::string_view StudioError::prefix(Case errorCase) {
    switch (errorCase) {
    case Case::invalidFormat: return "Invalid project: ";
    case Case::missingMedia: return "Missing media: ";
    case Case::render: return "Render failed: ";
    case Case::capture: return "Recording failed: ";
    case Case::rename: return "Couldn't rename: ";
    case Case::saveAs: return "Couldn't save a copy: ";
    }
    return "";
}

StudioError::StudioError(Case errorCase, std::string detail)
    : TavrinError(std::string(prefix(errorCase)) + detail), case_(errorCase), detail_(std::move(detail)) {}

}  // namespace tavrin
