#pragma once

#include <source_location>
#include <type_traits>
#include <utility>

namespace tavrin {

// True on Qt's GUI thread, or, in a process without a Qt application, on the thread that started the process.
bool isMainThread();

[[noreturn]] void mainThreadViolation(const std::source_location& location);

// Runs main-thread-only code entered from a callback: at once when on the main thread, otherwise the process stops.
template <class Body>
decltype(auto) assumeMainThread(Body&& body, const std::source_location location = std::source_location::current()) {
    if (!isMainThread()) {
        mainThreadViolation(location);
    }
    return std::forward<Body>(body)();
}

}  // namespace tavrin
