#include "TavrinCore/Platform/Debouncer.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/timerfd.h>
#include <unistd.h>

#include "TavrinCore/Foundation/MainThread.h"

namespace tavrin {

Debouncer::Debouncer(std::chrono::milliseconds delay) : delay_(delay) {
    timerFD_ = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timerFD_ < 0) {
        throw std::runtime_error(std::string("Couldn't create a timer: ") + std::strerror(errno));
    }
    notifier_ = std::make_unique<QSocketNotifier>(timerFD_, QSocketNotifier::Read);
    notifier_->setEnabled(false);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { timerFired(); });
}

Debouncer::~Debouncer() {
    notifier_.reset();
    ::close(timerFD_);
}

void Debouncer::schedule(Action action) {
    assumeMainThread([&] {
        disarm();
        action_ = std::move(action);
        arm();
    });
}

void Debouncer::flush() {
    assumeMainThread([&] {
        Action action = std::move(action_);
        action_ = nullptr;
        disarm();
        if (action) {
            action();
        }
    });
}

void Debouncer::cancel() {
    assumeMainThread([&] {
        disarm();
        action_ = nullptr;
    });
}

void Debouncer::arm() {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(delay_);
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(delay_ - seconds);
    itimerspec spec{};
    spec.it_value.tv_sec = static_cast<time_t>(seconds.count());
    spec.it_value.tv_nsec = static_cast<long>(nanoseconds.count());
    if (spec.it_value.tv_sec <= 0 && spec.it_value.tv_nsec <= 0) {
        spec.it_value.tv_nsec = 1;  // a zero value would disarm the timer
    }
    ::timerfd_settime(timerFD_, 0, &spec, nullptr);
    notifier_->setEnabled(true);
}

void Debouncer::disarm() {
    const itimerspec stop{};
    ::timerfd_settime(timerFD_, 0, &stop, nullptr);
    notifier_->setEnabled(false);
}

void Debouncer::timerFired() {
    // Re-arming or disarming clears expirations that were already counted, so a wait that was cancelled after
    // it ran out reads nothing here and does not run.
    std::uint64_t expirations = 0;
    if (::read(timerFD_, &expirations, sizeof expirations) != static_cast<ssize_t>(sizeof expirations) ||
        expirations == 0) {
        return;
    }
    flush();
}

}  // namespace tavrin
