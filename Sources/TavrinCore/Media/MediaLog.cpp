#include "TavrinCore/Media/MediaLog.h"

TAVRIN_LOG_CATEGORY(mediaLog, "media")
