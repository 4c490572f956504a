#include "Support/SessionBus.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace tavrin::testing {

namespace {

bool accepts(const std::string& socketPath) {
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    const bool connected = ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(descriptor);
    return connected;
}

}  // namespace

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
    if (!waitFor([&] { return accepts(socket); }, std::chrono::seconds(15))) {
        throw std::runtime_error("dbus-daemon did not listen: " + readFile(folder_ / "dbus-daemon.log"));
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

}  // namespace tavrin::testing
