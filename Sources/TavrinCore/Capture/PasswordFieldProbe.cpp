#include "TavrinCore/Capture/PasswordFieldProbe.h"

#include "TavrinCore/Capture/CaptureLog.h"
#include "TavrinCore/Platform/AccessibilityBus.h"

namespace tavrin {

void PasswordFieldProbe::start() {
    if (!resolved_) {
        bus_ = AccessibilityBus::shared();
        resolved_ = true;
    }
    if (bus_ != nullptr && !bus_->watchFocus()) {
        qCWarning(captureLog, "PasswordFieldProbe: the keyboard focus cannot be followed yet");
    }
}

bool PasswordFieldProbe::isSecureInput() { return bus_ != nullptr && bus_->passwordFieldFocused(); }

}  // namespace tavrin
