#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// The product's identity as the user interface shows it.
namespace Brand {

inline constexpr std::string_view name = "Tavrin";
inline constexpr std::string_view version = TAVRIN_VERSION;
inline constexpr std::string_view website = "https://tavrin.app";
inline constexpr std::string_view websiteLabel = "tavrin.app";
inline constexpr std::string_view terms = "https://tavrin.app/terms";

// "Acknowledgements.txt" in the built-in "Legal" folder; absent when the folder cannot be found.
std::optional<std::filesystem::path> acknowledgements();

}  // namespace Brand

}  // namespace tavrin
