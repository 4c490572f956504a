#pragma once

#include "TavrinCore/Platform/Log.h"

// The media layer's log category, "app.tavrin.media".
TAVRIN_DECLARE_LOG_CATEGORY(mediaLog)
