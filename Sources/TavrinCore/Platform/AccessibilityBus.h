#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace tavrin {

// The desktop's accessibility bus (AT-SPI), reached through libatspi on one worker thread of its own: libatspi
// is not thread-safe, so every call into it runs there, on a GLib main context of that thread. One per process,
// started on first use; it keeps running until the process ends.
class AccessibilityBus {
public:
    // The process's bus, or null when there is no accessibility bus to reach (no session bus, or the
    // accessibility services are missing); the failure is logged once.
    static AccessibilityBus* shared();

    // Runs `work` on the bus's thread and waits for it until the deadline; false when it had not run by then
    // (it still runs later). Called from the bus's own thread, it runs at once.
    bool run(std::function<void()> work, std::chrono::milliseconds deadline = std::chrono::seconds(2));

    // Whether the element holding the keyboard focus is a password field: known from the bus's focus events
    // once `watchFocus` has been called, and from a look for the focused element at that moment. Cheap to ask
    // from any thread.
    bool passwordFieldFocused() const { return passwordFocused_.load(std::memory_order_acquire); }
    // Starts following the keyboard focus (once; later calls only wait) and waits up to the deadline for the
    // first look at what has the focus now. False when the bus refused the listener or the look took too long.
    bool watchFocus(std::chrono::milliseconds deadline = std::chrono::seconds(2));

    struct Thread;

private:
    explicit AccessibilityBus(std::shared_ptr<Thread> thread) : thread_(std::move(thread)) {}

    // The bus's thread only.
    bool startWatching();
    void focusChanged(void* element, bool gained);
    void lookForFocus();

    std::shared_ptr<Thread> thread_;
    std::atomic<bool> passwordFocused_{false};
    // The bus's thread only: whether the listener is registered, and the element last seen gaining the focus.
    bool watching_ = false;
    void* focused_ = nullptr;
};

}  // namespace tavrin
