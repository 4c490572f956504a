#include "TavrinCore/Privacy/PrivacyLog.h"

namespace tavrin {

TAVRIN_LOG_CATEGORY(privacyLog, "privacy")

}  // namespace tavrin
