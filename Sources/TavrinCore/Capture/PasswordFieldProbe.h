#pragma once

#include "TavrinCore/Capture/InputLogger.h"

namespace tavrin {

class AccessibilityBus;

// Typed text is secure while a password field has the keyboard focus, as the desktop's accessibility bus tells.
// Without a bus to ask, nothing counts as secure (the bus's absence is logged once).
class PasswordFieldProbe final : public SecureInputProbe {
public:
    // The process's bus, reached when a take starts.
    PasswordFieldProbe() = default;
    // A given bus; null stands for a desktop without one.
    explicit PasswordFieldProbe(AccessibilityBus* bus) : bus_(bus), resolved_(true) {}

    void start() override;
    bool isSecureInput() override;

private:
    AccessibilityBus* bus_ = nullptr;
    bool resolved_ = false;
};

}  // namespace tavrin
