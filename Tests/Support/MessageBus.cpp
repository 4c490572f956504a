#include "Support/MessageBus.h"

#include <filesystem>
#include <stdexcept>

#include "Support/TemporaryDirectory.h"

namespace tavrin::testing {

MessageBus* MessageBus::shared() {
    return sharedFixture<MessageBus>("the test message bus", [] {
        auto bus = std::unique_ptr<MessageBus>(new MessageBus());
        bus->start();
        return bus;
    });
}

void MessageBus::start() {
    const std::filesystem::path socket = folder_ / "bus";
    address_ = "unix:path=" + socket.string();
    daemon_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{programPath("dbus-daemon"), "--session", "--nofork", "--nosyslog",
                                 "--address=" + address_},
        (folder_ / "dbus-daemon.log").string());
    if (!waitFor([&] { return std::filesystem::exists(socket); }, std::chrono::seconds(10))) {
        throw std::runtime_error("dbus-daemon did not start: " + readFile(folder_ / "dbus-daemon.log"));
    }
}

}  // namespace tavrin::testing
