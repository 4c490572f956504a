#include "Support/GuiEnvironment.h"

namespace {

// Caption layout measures text and the cursor lookup draws cursor artwork: both need the GUI application.
[[maybe_unused]] const bool environment = tavrin::testing::addGuiEnvironment("TavrinCoreSessionTests");

}  // namespace
