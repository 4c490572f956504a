#pragma once

#include <memory>
#include <string>

#include "Support/ChildProcess.h"
#include "Support/TemporaryDirectory.h"

namespace tavrin::testing {

// The test program's own D-Bus session bus, started once on first use and shared by every test; services of the
// system's service folders (the accessibility bus among them) are started on it when first asked for. Tests may
// own any name on it, such as the login manager's.
// DBUS_SESSION_BUS_ADDRESS of this process names it from then on. A process reaches the accessibility bus only
// once, so a test program whose code asks for it starts this bus first.
class SessionBus {
public:
    // The bus, or null after a failure to start it (which the first caller's test reports).
    static SessionBus* shared();

    const std::string& address() const { return address_; }

private:
    SessionBus() = default;
    void start();

    TemporaryDirectory folder_;
    std::unique_ptr<ChildProcess> daemon_;
    std::string address_;
};

}  // namespace tavrin::testing
