#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavrin {

// Random alphanumeric names for package files and media folders.
namespace ShotRandom {

inline constexpr std::string_view alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// count characters of the alphabet, each drawn uniformly from the system's secure random source.
// Throws std::invalid_argument for a negative count.
std::string alphanumeric(std::int64_t count);

}  // namespace ShotRandom

}  // namespace tavrin
