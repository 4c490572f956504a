#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "TavrinCore/Foundation/ISODate.h"
#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {

// Reading the fields of the share service's replies that need more than a type check: addresses, which must be
// https (or http to a loopback host) so that a reply can't hand out a file: or javascript: link, and dates, which
// arrive as ISO 8601 text with or without a fraction of the second.
namespace ShareReplyFields {

using Date = ISODate::Milliseconds;

// A required address.
std::string url(const JSONDecoder& decoder, std::string_view key);
// An address that may be missing or null.
std::optional<std::string> optionalURL(const JSONDecoder& decoder, std::string_view key);
// A list of addresses.
std::vector<std::string> urls(const JSONDecoder& decoder, std::string_view key);

// A required date; text that is not a date fails with "Not an ISO 8601 date".
Date date(const JSONDecoder& decoder, std::string_view key);
// A date that may be missing or null; a text that is not a date also gives none, a value that is not text fails.
std::optional<Date> lenientDate(const JSONDecoder& decoder, std::string_view key);

}  // namespace ShareReplyFields

}  // namespace tavrin
