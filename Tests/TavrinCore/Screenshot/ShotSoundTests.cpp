#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "Support/ProgramRun.h"
#include "Support/PulseDaemon.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Screenshot/ShotSound.h"

namespace tavrin {
namespace {

// Waits for the finish reports of sounds, each with a deadline.
class Reports {
public:
    ShotSounds::Finished report() {
        return [this](bool played) {
            std::lock_guard guard(mutex_);
            results_.push_back(played);
            changed_.notify_all();
        };
    }
    std::vector<bool> waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(10), [&] { return results_.size() >= count; });
        return results_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<bool> results_;
};

// The samples the sound server keeps under a name.
int cachedSamples(const std::string& name) {
    testing::TemporaryDirectory folder;
    const auto listing = testing::ProgramRun::run({"/usr/bin/pactl", "list", "samples", "short"}, folder.path(), {},
                                                  std::chrono::seconds(20));
    int count = 0;
    std::size_t at = 0;
    while ((at = listing.out.find(name, at)) != std::string::npos) {
        ++count;
        at += name.size();
    }
    return count;
}

TEST(ShotSound, ClassicPlayedTwiceIsCachedOnceAndHeard) {
    ASSERT_NE(testing::PulseDaemon::shared(), nullptr);
    const std::int64_t cachedBefore = ShotSounds::cacheCount();
    Reports reports;
    ShotSounds::play(ShotSound::classic, reports.report());
    ASSERT_EQ(reports.waitFor(1), std::vector<bool>{true});
    ShotSounds::play(ShotSound::classic, reports.report());
    EXPECT_EQ(reports.waitFor(2), (std::vector<bool>{true, true}));
    EXPECT_EQ(ShotSounds::cacheCount(), cachedBefore + 1);
    EXPECT_EQ(cachedSamples("tavrin-camera-shutter"), 1);
}

TEST(ShotSound, NamesAndFiles) {
    for (std::int64_t raw = 0; raw < 5; ++raw) {
        const auto sound = ShotSounds::fromRawValue(raw);
        ASSERT_TRUE(sound);
        EXPECT_EQ(static_cast<std::int64_t>(*sound), raw);
        EXPECT_TRUE(std::filesystem::is_regular_file(ShotSounds::url(*sound))) << ShotSounds::url(*sound);
    }
    EXPECT_FALSE(ShotSounds::fromRawValue(7));
    EXPECT_FALSE(ShotSounds::fromRawValue(-1));
    EXPECT_EQ(ShotSounds::title(ShotSound::standard), "Default");
    EXPECT_EQ(ShotSounds::title(ShotSound::eightBit), "8-bit");
    EXPECT_EQ(ShotSounds::url(ShotSound::subtle), ShotSounds::countdownURL());
}

}  // namespace
}  // namespace tavrin
