#include "Support/GuiEnvironment.h"

namespace {

// Text layout and image plug-ins need the GUI application object; tests run on the offscreen platform.
[[maybe_unused]] const bool environment = tavrin::testing::addGuiEnvironment("TavrinCoreScreenshotTests");

}  // namespace
