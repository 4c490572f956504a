#include "Support/GuiEnvironment.h"

namespace {

// Caption fonts, text measurement and drawing need the GUI application.
[[maybe_unused]] const bool environment = tavrin::testing::addGuiEnvironment("TavrinCoreCaptionsTests");

}  // namespace
