#pragma once

#include "TavrinCore/Platform/Log.h"

TAVRIN_DECLARE_LOG_CATEGORY(editorLog)
