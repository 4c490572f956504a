#include <gtest/gtest.h>

#include <array>
#include <set>
#include <thread>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Assets/Brand.h"
#include "TavrinCore/Foundation/MainThread.h"
#include "TavrinCore/Foundation/ShortID.h"
#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Platform/BundledResources.h"

namespace tavrin {
namespace {

TEST(StudioError, DescriptionIsPrefixThenDetail) {
    EXPECT_STREQ(StudioError::render("nothing was exported").what(), "Render failed: nothing was exported");
    EXPECT_STREQ(StudioError::invalidFormat("").what(), "Invalid project: ");
    EXPECT_STREQ(StudioError::missingMedia("a").what(), "Missing media: a");
    EXPECT_STREQ(StudioError::capture("b").what(), "Recording failed: b");
    EXPECT_STREQ(StudioError::rename("c").what(), "Couldn't rename: c");
    EXPECT_STREQ(StudioError::saveAs("d").what(), "Couldn't save a copy: d");
    EXPECT_EQ(StudioError::capture("camera not found").detail(), "camera not found");
}

TEST(MainThread, RunsTheBodyOnTheMainThreadAndPassesFailuresOn) {
    ASSERT_TRUE(isMainThread());
    EXPECT_EQ(assumeMainThread([] { return 42; }), 42);
    EXPECT_THROW(assumeMainThread([]() -> int { throw StudioError::render("x"); }), StudioError);
    bool offMain = true;
    std::thread([&] { offMain = isMainThread(); }).join();
    EXPECT_FALSE(offMain);
}

TEST(MainThreadDeathTest, StopsTheProcessOffTheMainThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread([] { assumeMainThread([] { return 1; }); }).join(),
                 "Main-actor code called off the main thread");
}

TEST(ShortID, DrawsTenUniformCharactersFromTheAlphabet) {
    std::array<int, 128> counts{};
    std::set<std::string> seen;
    for (int i = 0; i < 10000; ++i) {
        const std::string id = ShortID::make();
        ASSERT_EQ(id.size(), 10u);
        for (const char c : id) {
            ASSERT_NE(ShortID::alphabet.find(c), std::string_view::npos) << id;
            ++counts[static_cast<unsigned char>(c)];
        }
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 10000u);
    // 100,000 characters over 62 gives about 1613 each; a fair draw stays well inside these bounds.
    for (const char c : ShortID::alphabet) {
        EXPECT_GT(counts[static_cast<unsigned char>(c)], 1400) << c;
        EXPECT_LT(counts[static_cast<unsigned char>(c)], 1830) << c;
    }
}

TEST(BundledResources, HonoursTheOverrideAndNeedsAFolder) {
    testing::TemporaryDirectory temp;
    const auto legal = temp.write("Legal/Acknowledgements.txt", "thanks");
    {
        testing::ScopedEnvironment env("TAVRIN_LEGAL_DIR", legal.parent_path().string());
        EXPECT_EQ(BundledResources::directory("Legal"), legal.parent_path());
        EXPECT_EQ(Brand::acknowledgements(), legal);
    }
    {
        testing::ScopedEnvironment env("TAVRIN_LEGAL_DIR", legal.string());
        EXPECT_EQ(BundledResources::directory("Legal"), std::nullopt);
        EXPECT_EQ(Brand::acknowledgements(), std::nullopt);
    }
    {
        testing::ScopedEnvironment env("TAVRIN_LEGAL_DIR", std::string());
        const auto shipped = BundledResources::directory("Legal");
        ASSERT_TRUE(shipped.has_value());
        EXPECT_TRUE(std::filesystem::exists(*shipped / "Acknowledgements.txt"));
    }
    EXPECT_EQ(BundledResources::directory("NoSuchFolder"), std::nullopt);
    EXPECT_EQ(Brand::name, "Tavrin");
}

}  // namespace
}  // namespace tavrin
