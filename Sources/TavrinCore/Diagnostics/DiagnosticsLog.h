#pragma once

#include "TavrinCore/Platform/Log.h"

// The application's own log categories, "app.tavrin.app" and "app.tavrin.recording".
TAVRIN_DECLARE_LOG_CATEGORY(appLog)
TAVRIN_DECLARE_LOG_CATEGORY(recordingLog)
