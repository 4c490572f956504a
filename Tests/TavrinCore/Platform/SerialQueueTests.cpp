#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "TavrinCore/Platform/SerialQueue.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

TEST(SerialQueue, RunsJobsOneAtATimeInOrder) {
    std::vector<int> order;
    std::atomic<int> running{0};
    bool overlapped = false;
    {
        SerialQueue queue("test.queue");
        for (int i = 0; i < 200; ++i) {
            queue.async([&, i] {
                overlapped |= running.fetch_add(1) != 0;
                order.push_back(i);
                running.fetch_sub(1);
            });
        }
        int seen = 0;
        queue.sync([&] { seen = static_cast<int>(order.size()); });
        EXPECT_EQ(seen, 200) << "sync runs after everything given before it";
    }
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
}

TEST(SerialQueue, RunsDelayedJobsByDueTimeAndDropsThoseNotDueAtTheEnd) {
    std::vector<int> order;
    std::atomic<bool> late{false};
    const auto start = SerialQueue::Clock::now();
    SerialQueue::Clock::duration firstDelay{};
    {
        SerialQueue queue("test.delayed");
        queue.asyncAfter(60ms, [&] { order.push_back(2); });
        queue.asyncAfter(20ms, [&] {
            firstDelay = SerialQueue::Clock::now() - start;
            order.push_back(1);
        });
        queue.async([&] { order.push_back(0); });
        queue.asyncAfter(1h, [&] { late = true; });
        std::this_thread::sleep_for(150ms);
        // A job may run sync from the queue's own thread without waiting for itself.
        queue.sync([&] { queue.sync([&] { order.push_back(3); }); });
        EXPECT_TRUE(queue.isCurrent() == false);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_GE(firstDelay, 20ms);
    EXPECT_FALSE(late);
}

TEST(SerialQueue, SyncPassesOnWhatTheJobThrowsAndTheQueueGoesOn) {
    SerialQueue queue("test.throws");
    EXPECT_THROW(queue.sync([] { throw std::runtime_error("disk full"); }), std::runtime_error);
    int after = 0;
    queue.sync([&] { after = 1; });
    EXPECT_EQ(after, 1);
}

}  // namespace
}  // namespace tavrin
