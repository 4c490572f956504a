#include "TavrinCore/Sharing/ShareReplyFields.h"

#include "TavrinCore/Foundation/ISODate.h"
#include "TavrinCore/Platform/WebAddress.h"

namespace tavrin::ShareReplyFields {

namespace {

std::string checkedURL(const JSONDecoder& decoder) {
    std::string text = decoder.decode<std::string>();
    if (!WebAddress::isAllowed(text)) {
        decoder.dataCorrupted("Not an https address");
    }
    return text;
}

}  // namespace

std::string url(const JSONDecoder& decoder, std::string_view key) {
    (void)decoder.required<std::string>(key);
    return checkedURL(decoder.member(key));
}

std::optional<std::string> optionalURL(const JSONDecoder& decoder, std::string_view key) {
    if (!decoder.hasValue(key)) {
        return std::nullopt;
    }
    return checkedURL(decoder.member(key));
}

std::vector<std::string> urls(const JSONDecoder& decoder, std::string_view key) {
    const JSONDecoder list = decoder.member(key);
    if (!list.tree().isArray()) {
        list.typeMismatch("Array");
    }
    std::vector<std::string> result;
    for (std::size_t i = 0; i < list.count(); ++i) {
        result.push_back(checkedURL(list.element(i)));
    }
    return result;
}

Date date(const JSONDecoder& decoder, std::string_view key) {
    const auto text = decoder.required<std::string>(key);
    if (const auto parsed = ISODate::parse(text)) {
        return *parsed;
    }
    decoder.member(key).dataCorrupted("Not an ISO 8601 date");
}

std::optional<Date> lenientDate(const JSONDecoder& decoder, std::string_view key) {
    const auto text = decoder.optional<std::string>(key);
    return text ? ISODate::parse(*text) : std::nullopt;
}

}  // namespace tavrin::ShareReplyFields
