#include "TavrinCore/AI/GuideShotRequest.h"

namespace tavrin {

std::string GuideShotRequest::FormatCoding::decode(const JSONDecoder& decoder) const {
    std::string text = JSONCoding<std::string>::decode(decoder);
    if (text != "png" && text != "jpg" && text != "webp") {
        decoder.dataCorrupted("Cannot initialize ImageFormat from invalid String value " + text);
    }
    return text;
}

}  // namespace tavrin
