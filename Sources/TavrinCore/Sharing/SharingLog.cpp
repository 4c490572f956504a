#include "TavrinCore/Sharing/SharingLog.h"

TAVRIN_LOG_CATEGORY(sharingLog, "sharing")
