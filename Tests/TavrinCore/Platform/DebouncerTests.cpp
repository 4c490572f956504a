#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <thread>
#include <vector>

#include "TavrinCore/Platform/Debouncer.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

class DebouncerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (QCoreApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "TavrinCoreModelTests";
            static char* argv[] = {name, nullptr};
            static QCoreApplication application(argc, argv);
        }
    }

    // Runs the event loop for a while, or until `done` holds.
    static void spin(std::chrono::milliseconds duration, const std::function<bool()>& done = [] { return false; }) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < duration.count() && !done()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
    }
};

TEST_F(DebouncerTest, RunsOnlyTheLastOfABurstAfterTheDelay) {
    Debouncer debouncer(200ms);
    std::vector<int> ran;
    QElapsedTimer clock;
    clock.start();
    qint64 lastScheduledAt = 0;
    qint64 ranAt = 0;
    // The burst runs without the event loop, so that however late this thread runs, no wait of the burst can
    // end in between: each schedule restarts it, and the last one alone counts.
    for (int i = 1; i <= 3; ++i) {
        lastScheduledAt = clock.elapsed();
        debouncer.schedule([&, i] {
            ran.push_back(i);
            ranAt = clock.elapsed();
        });
        std::this_thread::sleep_for(i < 3 ? 120ms : 0ms);
    }
    EXPECT_TRUE(debouncer.isPending());
    EXPECT_TRUE(ran.empty());
    spin(2s, [&] { return !ran.empty(); });
    EXPECT_EQ(ran, std::vector<int>{3});
    EXPECT_GE(ranAt - lastScheduledAt, 195);
    EXPECT_FALSE(debouncer.isPending());
    spin(300ms);
    EXPECT_EQ(ran, std::vector<int>{3});
}

TEST_F(DebouncerTest, FlushRunsAtOnceAndCancelRunsNothing) {
    Debouncer debouncer(50ms);
    int runs = 0;
    debouncer.schedule([&] { ++runs; });
    debouncer.flush();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(debouncer.isPending());
    debouncer.flush();
    spin(200ms);
    EXPECT_EQ(runs, 1);

    debouncer.schedule([&] { ++runs; });
    debouncer.cancel();
    EXPECT_FALSE(debouncer.isPending());
    spin(200ms);
    EXPECT_EQ(runs, 1);
}

TEST_F(DebouncerTest, AnActionMayScheduleAgain) {
    Debouncer debouncer(50ms);
    std::vector<int> ran;
    debouncer.schedule([&] {
        ran.push_back(1);
        debouncer.schedule([&] { ran.push_back(2); });
    });
    debouncer.flush();
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_TRUE(debouncer.isPending());
    spin(2s, [&] { return ran.size() == 2; });
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(DebouncerTest, ADestroyedDebouncerRunsNothing) {
    int runs = 0;
    {
        Debouncer debouncer(20ms);
        debouncer.schedule([&] { ++runs; });
    }
    spin(150ms);
    EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace tavrin
