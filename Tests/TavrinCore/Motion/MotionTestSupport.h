#pragma once

#include <vector>

namespace tavrin::testing {

// The times of time-stamped records, in order.
template <class Event>
std::vector<double> eventTimes(const std::vector<Event>& events) {
    std::vector<double> times;
    for (const Event& event : events) {
        times.push_back(event.t);
    }
    return times;
}

}  // namespace tavrin::testing
