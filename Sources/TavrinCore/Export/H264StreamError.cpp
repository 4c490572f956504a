#include "TavrinCore/Export/H264StreamError.h"

namespace tavrin {

H264StreamError H264StreamError::unsupportedShape(std::string text) {
    std::string printed = "unsupportedShape(\"" + text + "\")";
    return {Case::unsupportedShape, std::move(text), 0, std::move(printed)};
}

H264StreamError H264StreamError::coreMedia(std::int32_t status) {
    return {Case::coreMedia, {}, status, "coreMedia(" + std::to_string(status) + ")"};
}

}  // namespace tavrin
