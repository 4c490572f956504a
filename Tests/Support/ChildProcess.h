#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tavrin::testing {

// A program the tests keep running beside them (an X server, a window manager, a sound server). It is ended
// (SIGTERM, then SIGKILL after a second) when the object goes away.
class ChildProcess {
public:
    // Starts command (the program first) with the test's environment and the variables on top; its standard
    // input is empty and its output goes to the log file. `keepOpen` is a descriptor the child inherits (−1:
    // none). Throws std::runtime_error when the program can't start.
    ChildProcess(const std::vector<std::string>& command, const std::string& logFile,
                 const std::map<std::string, std::string>& variables = {}, int keepOpen = -1);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool isRunning();
    void terminate();

private:
    pid_t pid_ = -1;
};

// A fixture made once for the whole test program: `make` runs at the first call and may throw; later calls give
// the same object, or null after a failure, which each caller's test reports with `what`.
template <typename Fixture, typename Make>
Fixture* sharedFixture(const char* what, Make make);

// The program's path found through PATH; the name itself when it is nowhere there.
std::string programPath(const std::string& name);

// Calls `ready` every 20 ms until it answers true or the deadline passes; gives its last answer.
bool waitFor(const std::function<bool()>& ready, std::chrono::milliseconds deadline = std::chrono::seconds(5));

void reportFixtureFailure(const char* what, const std::string& failure);

template <typename Fixture, typename Make>
Fixture* sharedFixture(const char* what, Make make) {
    static std::once_flag once;
    static std::unique_ptr<Fixture> fixture;
    static std::string failure;
    std::call_once(once, [&] {
        try {
            fixture = make();
        } catch (const std::exception& error) {
            failure = error.what();
        }
    });
    if (!fixture) {
        reportFixtureFailure(what, failure);
    }
    return fixture.get();
}

}  // namespace tavrin::testing
