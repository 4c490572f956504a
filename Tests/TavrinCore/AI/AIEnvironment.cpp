#include "Support/GuiEnvironment.h"

namespace {

// The labels of guide screenshots are measured with the annotation fonts, which need the GUI application.
[[maybe_unused]] const bool environment = tavrin::testing::addGuiEnvironment("TavrinCoreAITests");

}  // namespace
