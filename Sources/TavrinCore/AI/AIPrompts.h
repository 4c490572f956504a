#pragma once

#include <string_view>

namespace tavrin {

// The two prompts that teach an AI client the whole road with Tavrin's tools: a narrated tutorial video and the
// screenshots of a written guide. They name the tools and their arguments exactly as the catalogue does.
namespace AIPrompts {

extern const std::string_view tutorial;
extern const std::string_view guide;

}  // namespace AIPrompts

}  // namespace tavrin
