#pragma once

#include "TavrinCore/Platform/Log.h"

namespace tavrin {

// "app.tavrin.privacy". Nothing found in a picture and nothing the user typed is ever written to it.
TAVRIN_DECLARE_LOG_CATEGORY(privacyLog)

}  // namespace tavrin
