#include "TavrinCore/Export/ExportLog.h"

TAVRIN_LOG_CATEGORY(exportLog, "export")
