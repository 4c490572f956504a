#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "TavrinCore/Foundation/HSBColor.h"

namespace tavrin {

// How the colour editors keep the stored hex text and their own exact HSB state in step.
namespace ColorEditing {

std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);

// A hex field's commit: what to write to the bound text (nothing when the draft is rejected or names the bound
// colour already) and the draft shown afterwards.
struct HexCommit {
    std::optional<std::string> write;
    std::string draft;
};
HexCommit commitHex(std::string_view draft, std::string_view bound);

// The picker's state changed (a drag): the text to write, or nothing when the text already names it.
std::optional<std::string> textForState(const HSBColor& state, std::string_view bound);
// The bound text changed: the new state, or nothing when the state already produces that colour.
std::optional<HSBColor> stateForText(const HSBColor& state, std::string_view text);

}  // namespace ColorEditing

}  // namespace tavrin
