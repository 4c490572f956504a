#include "TavrinCore/Platform/ProcessSignals.h"

#include <csignal>

namespace tavrin::ProcessSignals {

void install() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace tavrin::ProcessSignals
