#pragma once

#include <optional>
#include <string_view>

namespace tavrin {

// The desktop's wish for less motion, as GTK keeps it in its settings.ini files ("gtk-enable-animations" in the
// [Settings] group; false, 0, no or off there means reduce motion).
namespace MotionPreference {

// True for reduce motion, false for animations on, absent when the text does not say.
std::optional<bool> reduceMotionFromGtkSettings(std::string_view text);

}  // namespace MotionPreference

}  // namespace tavrin
