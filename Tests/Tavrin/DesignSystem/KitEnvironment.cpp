#include "KitTestSupport.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new tavrin::testing::KitEnvironment);

}  // namespace
