#pragma once

#include "TavrinCore/Platform/Log.h"

// The log category of share links and their local library, "app.tavrin.sharing".
TAVRIN_DECLARE_LOG_CATEGORY(sharingLog)
