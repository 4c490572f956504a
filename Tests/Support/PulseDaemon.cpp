#include "Support/PulseDaemon.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "Support/ProgramRun.h"
#include "TavrinCore/Platform/PulseServer.h"

namespace tavrin::testing {

PulseDaemon* PulseDaemon::shared() {
    return sharedFixture<PulseDaemon>("the test sound server", [] {
        auto daemon = std::unique_ptr<PulseDaemon>(new PulseDaemon());
        daemon->start();
        return daemon;
    });
}

void PulseDaemon::start() {
    const std::string root = folder_.path().string();
    std::filesystem::create_directories(folder_ / "runtime");
    const std::string socket = root + "/native";
    const std::map<std::string, std::string> variables{
        {"HOME", root},
        {"XDG_RUNTIME_DIR", root + "/runtime"},
        {"PULSE_RUNTIME_PATH", root + "/runtime"},
        {"PULSE_STATE_PATH", root + "/state"},
    };
    daemon_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{
            "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--log-target=stderr",
            "--load=module-native-protocol-unix socket=" + socket + " auth-anonymous=1",
            "--load=module-null-sink sink_name=tone", "--load=module-null-source source_name=quiet",
            "--load=module-sine sink=tone frequency=440"},
        root + "/pulseaudio.log", variables);
    const std::string server = "unix:" + socket;
    ::setenv("PULSE_SERVER", server.c_str(), 1);
    if (!waitFor([] { return PulseServer::probe(std::chrono::milliseconds(500)) == PulseReach::reachable; },
                 std::chrono::seconds(15))) {
        throw std::runtime_error("pulseaudio did not answer: " + readFile(folder_ / "pulseaudio.log"));
    }
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{programPath("pactl"), "set-default-sink", "tone"},
          std::vector<std::string>{programPath("pactl"), "set-default-source", "quiet"}}) {
        const ProgramRun run =
            ProgramRun::run(command, folder_.path(), {{"PULSE_SERVER", server}}, std::chrono::seconds(10));
        if (run.exitCode != 0) {
            throw std::runtime_error("pactl failed: " + run.err);
        }
    }
}

}  // namespace tavrin::testing
