#include "TavrinCore/Capture/CaptureLog.h"

TAVRIN_LOG_CATEGORY(captureLog, "capture")
