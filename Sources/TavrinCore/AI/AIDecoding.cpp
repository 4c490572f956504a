#include "TavrinCore/AI/AIDecoding.h"

namespace tavrin::AIDecoding {

std::string caseName(const JSONDecoder& decoder, std::initializer_list<std::string_view> names) {
    if (!decoder.tree().isObject()) {
        decoder.typeMismatch("Dictionary");
    }
    std::string found;
    int count = 0;
    for (const auto name : names) {
        if (decoder.contains(name)) {
            found = std::string(name);
            ++count;
        }
    }
    if (count != 1) {
        decoder.fail(DecodingError::Kind::typeMismatch, "Invalid number of keys found, expected one.");
    }
    return found;
}

JSONDecoder casePayload(const JSONDecoder& decoder, std::string_view name) {
    JSONDecoder payload = decoder.member(name);
    if (!payload.tree().isObject()) {
        payload.typeMismatch("Dictionary");
    }
    return payload;
}

}  // namespace tavrin::AIDecoding
