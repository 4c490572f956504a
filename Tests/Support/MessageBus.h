#pragma once

#include <memory>
#include <string>

#include "Support/ChildProcess.h"
#include "Support/TemporaryDirectory.h"

namespace tavrin::testing {

// The test program's own D-Bus message bus (dbus-daemon with the session bus's rules), started once on first use
// and shared by every test. Tests connect to it by address, in place of the system or session bus, and may own
// any name on it, such as the login manager's.
class MessageBus {
public:
    // The bus, or null after a failure to start it (which the first caller's test reports).
    static MessageBus* shared();

    // "unix:path=...".
    const std::string& address() const { return address_; }

private:
    MessageBus() = default;
    void start();

    TemporaryDirectory folder_;
    std::unique_ptr<ChildProcess> daemon_;
    std::string address_;
};

}  // namespace tavrin::testing
