#pragma once

#include <string_view>

namespace tavrin {

// The web addresses Tavrin talks to or hands on.
namespace WebAddress {

// Whether an address may be fetched or accepted from a server: https, or plain http to a loopback host
// (127.0.0.0/8, ::1 or localhost), as parsed by the transfer library itself. Anything else (file:, javascript:,
// http to another host, text that is not an address) is refused.
bool isAllowed(std::string_view url);

}  // namespace WebAddress

}  // namespace tavrin
