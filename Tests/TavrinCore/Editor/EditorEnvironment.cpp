#include "Support/GuiEnvironment.h"

namespace {

// The model's tasks, timers and debouncers run on the event loop of a Qt application; decoded pictures are QImages.
[[maybe_unused]] const bool editorEnvironment = tavrin::testing::addGuiEnvironment("TavrinCoreEditorTests");

}  // namespace
