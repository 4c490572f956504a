#pragma once

#include "TavrinCore/Platform/Log.h"

// The recording engine's log category, "app.tavrin.capture".
TAVRIN_DECLARE_LOG_CATEGORY(captureLog)
