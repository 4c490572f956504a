// Built with ThreadSanitizer, apart from the library: any access to the process-wide settle-time cache that the
// cache's lock does not order fails this program, whichever way the threads happen to run.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "TavrinCore/Motion/ExactSpring.h"

namespace tavrin {
namespace {

TEST(ExactSpring, SettleTimeCacheIsSharedUnderItsLock) {
    // Two configurations, so that threads look up while others insert.
    const std::vector<SpringConfig> configs{{777, 31, 1.25, true, 0.002}, {333, 21, 1, false, 0.002}};
    std::vector<double> results(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i) {
        threads.emplace_back([&, i] { results[i] = ExactSpring::settleTime(configs[i % 2]); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (std::size_t i = 2; i < results.size(); ++i) {
        EXPECT_EQ(results[i], results[i % 2]);
    }
}

}  // namespace
}  // namespace tavrin
