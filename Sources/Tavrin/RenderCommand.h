#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::CLI {

// The value after the first argument equal to the option's name, when it reads as a decimal number; absent when
// the name is missing, is the last argument or its value is no number.
std::optional<double> numberOption(const std::vector<std::string>& arguments, std::string_view name);

// `render PROJECT OUT [--time MS] [--height PX] [--without-auto-mask]`: writes one still of the project as PNG
// and prints "rendered WxH at source Tms -> OUT". Exit codes: 0 done; 1 a failure, told on one "error: " line of
// err; 3 the private-information check the project asks for could not be made. Needs at least three arguments.
int render(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace tavrin::CLI
