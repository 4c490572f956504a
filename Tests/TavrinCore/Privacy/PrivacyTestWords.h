#pragma once

#include <array>
#include <string_view>

namespace tavrin::testing {

// Words of the published BIP-39 English list, enough for the seed-phrase cases.
inline constexpr std::array<std::string_view, 24> bip39FixtureWords = {
    "abandon", "ability", "able",    "about",  "above",  "absent", "absorb",  "abstract",
    "absurd",  "abuse",   "access",  "accident", "account", "accuse", "achieve", "acid",
    "legal",   "winner",  "thank",   "year",   "wave",   "sausage", "worth",  "zoo",
};

}  // namespace tavrin::testing
