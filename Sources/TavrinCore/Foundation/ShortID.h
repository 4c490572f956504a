#pragma once

#include <string>
#include <string_view>

namespace tavrin {

// Ten random characters from A-Z, a-z, 0-9, drawn without bias from a cryptographically secure source.
namespace ShortID {

inline constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
inline constexpr std::size_t length = 10;

std::string make();

}  // namespace ShortID

}  // namespace tavrin
