#pragma once

#include <string>
#include <string_view>

namespace tavrin {

// The web addresses Tavrin talks to or hands on.
namespace WebAddress {

// Whether an address may be fetched or accepted from a server: https, or plain http to a loopback host
// (127.0.0.0/8, ::1 or localhost), as parsed by the transfer library itself. Anything else (file:, javascript:,
// http to another host, text that is not an address) is refused.
bool isAllowed(std::string_view url);

// Whether an address is https, as the transfer library reads it.
bool isSecure(std::string_view url);

// The address with a relative path appended to its own path, with exactly one "/" between them whether or not the
// address ends in "/"; its query stays. The relative path is used as it is given, already percent-encoded.
std::string appendingPath(std::string_view url, std::string_view relativePath);

// Text percent-encoded as one path segment: "/" too, and "." and ".." wholly, so that it can't name another path.
std::string pathSegment(std::string_view text);

}  // namespace WebAddress

}  // namespace tavrin
