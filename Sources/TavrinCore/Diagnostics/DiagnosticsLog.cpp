#include "TavrinCore/Diagnostics/DiagnosticsLog.h"

TAVRIN_LOG_CATEGORY(appLog, "app")
TAVRIN_LOG_CATEGORY(recordingLog, "recording")
