#include "Support/GuiEnvironment.h"

[[maybe_unused]] const bool environment = tavrin::testing::addGuiEnvironment("TavrinCoreScanningTests");
