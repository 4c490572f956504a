#include "Support/GuiEnvironment.h"

namespace {

// Text drawn for the reader needs the GUI application object; tests run on the offscreen platform.
[[maybe_unused]] const bool environment = tavrin::testing::addGuiEnvironment("TavrinCoreTextCaptureTests");

}  // namespace
