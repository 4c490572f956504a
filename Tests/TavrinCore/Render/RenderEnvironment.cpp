#include "Support/GuiEnvironment.h"

namespace {

// Key caps and captions measure and draw text, which needs the GUI application.
[[maybe_unused]] const bool environment = tavrin::testing::addGuiEnvironment("TavrinCoreRenderTests");

}  // namespace
