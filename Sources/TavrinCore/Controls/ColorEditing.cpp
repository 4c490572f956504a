#include "TavrinCore/Controls/ColorEditing.h"

#include <algorithm>
#include <cctype>

namespace tavrin::ColorEditing {

std::string lowercased(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

std::string uppercased(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return out;
}

HexCommit commitHex(std::string_view draft, std::string_view bound) {
    HexCommit commit;
    const std::optional<std::string> canonical = HexColor::normalized(draft);
    std::string now(bound);
    if (canonical && *canonical != lowercased(bound)) {
        commit.write = *canonical;
        now = *canonical;
    }
    commit.draft = uppercased(now);
    return commit;
}

std::optional<std::string> textForState(const HSBColor& state, std::string_view bound) {
    std::string hex = state.hex();
    if (hex == lowercased(bound)) {
        return std::nullopt;
    }
    return hex;
}

std::optional<HSBColor> stateForText(const HSBColor& state, std::string_view text) {
    if (state.hex() == lowercased(text)) {
        return std::nullopt;
    }
    return HSBColor::fromHex(text);
}

}  // namespace tavrin::ColorEditing
