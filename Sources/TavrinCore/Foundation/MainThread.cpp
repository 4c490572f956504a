#include "TavrinCore/Foundation/MainThread.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <sys/syscall.h>
#include <unistd.h>

namespace tavrin {

bool isMainThread() {
    if (auto* app = QCoreApplication::instance()) {
        return QThread::currentThread() == app->thread();
    }
    return static_cast<pid_t>(::syscall(SYS_gettid)) == ::getpid();
}

void mainThreadViolation(const std::source_location& location) {
    std::fprintf(stderr, "%s:%u: Fatal error: Main-actor code called off the main thread\n", location.file_name(),
                 static_cast<unsigned>(location.line()));
    std::fflush(stderr);
    std::abort();
}

}  // namespace tavrin
