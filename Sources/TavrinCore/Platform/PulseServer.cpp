#include "TavrinCore/Platform/PulseServer.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/mainloop.h>

namespace tavrin {

PulseReach PulseServer::probe(std::chrono::milliseconds deadline) {
    pa_mainloop* loop = pa_mainloop_new();
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Tavrin");
    PulseReach reach = PulseReach::absent;
    if (context != nullptr && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(context);
            if (state == PA_CONTEXT_READY) {
                reach = PulseReach::reachable;
                break;
            }
            if (!PA_CONTEXT_IS_GOOD(state)) {
                reach = pa_context_errno(context) == PA_ERR_ACCESS ? PulseReach::refused : PulseReach::absent;
                break;
            }
            if (std::chrono::steady_clock::now() >= end) {
                break;
            }
            // Wakes at least every 50 ms to look at the deadline.
            pa_mainloop_prepare(loop, 50'000);
            pa_mainloop_poll(loop);
            pa_mainloop_dispatch(loop);
        }
        pa_context_disconnect(context);
    }
    if (context != nullptr) {
        pa_context_unref(context);
    }
    pa_mainloop_free(loop);
    return reach;
}

}  // namespace tavrin
