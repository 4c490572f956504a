#include "Support/SessionBus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <variant>

#include "TavrinCore/Platform/UnixSocket.h"

namespace tavrin::testing {

SessionBus* SessionBus::shared() {
    return sharedFixture<SessionBus>("the test session bus", [] {
        auto bus = std::unique_ptr<SessionBus>(new SessionBus());
        bus->start();
        return bus;
    });
}

void SessionBus::start() {
    const std::filesystem::path runtime = folder_ / "runtime";
    std::filesystem::create_directories(runtime);
    ::chmod(runtime.c_str(), 0700);
    const std::string socket = (folder_ / "bus").string();
    address_ = "unix:path=" + socket;
    // Services started on the bus inherit the daemon's environment: their sockets go to the test's own folder.
    daemon_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address_},
        (folder_ / "dbus-daemon.log").string(),
        std::map<std::string, std::string>{{"XDG_RUNTIME_DIR", runtime.string()},
                                           {"DBUS_SESSION_BUS_ADDRESS", address_}});
    if (!waitFor([&] { return std::holds_alternative<FileDescriptor>(UnixSocket::connect(socket)); },
                 std::chrono::seconds(15))) {
        throw std::runtime_error("dbus-daemon did not listen: " + readFile(folder_ / "dbus-daemon.log"));
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

}  // namespace tavrin::testing
