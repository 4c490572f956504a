#pragma once

#include <atomic>

namespace tavrin {

// The flag through which an export tells its loops to stop: set from any thread, read from any thread, never
// cleared.
class CancellationFlag {
public:
    void set() { value_.store(true); }
    bool isSet() const { return value_.load(); }

private:
    std::atomic<bool> value_{false};
};

}  // namespace tavrin
