#include <gtest/gtest.h>

#include <fstream>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Screenshot/FileNameTemplate.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using std::chrono::sys_days;

std::chrono::system_clock::time_point utcTime(std::chrono::year_month_day day, int hour, int minute, int second) {
    return sys_days(day) + std::chrono::hours(hour) + std::chrono::minutes(minute) + std::chrono::seconds(second);
}

std::string expanded(std::vector<std::string> tokens, std::chrono::system_clock::time_point date,
                     std::optional<std::string> app = std::nullopt, std::optional<std::string> title = std::nullopt,
                     std::int64_t counter = 1) {
    const FileNameTemplate naming{std::move(tokens), true};
    return naming.name(
        date, app, title, [&] { return counter++; }, [] { return std::string("r4nd0m00"); });
}

TEST(FileNameTemplate, ExpandsPlaceholders) {
    using namespace std::chrono;
    const auto newYear = utcTime(2026y / January / 1, 9, 7, 3);
    const auto evening = utcTime(2026y / March / 2, 21, 30, 0);
    struct Case {
        std::vector<std::string> tokens;
        std::chrono::system_clock::time_point date;
        std::optional<std::string> app;
        std::optional<std::string> title;
        std::int64_t counter;
        std::string expected;
    };
    const std::vector<Case> cases{
        {FileNameTemplate::defaultTokens(), newYear, {}, {}, 1, "Tavrin 2026-01-01 at 09.07.03"},
        {{"%H", ":", "%M", " ", "%p"}, evening, {}, {}, 1, "09-30 PM"},
        {{"%n", " ", "%w"}, evening, {}, {}, 1, "March Monday"},
        {{"%i"}, evening, {}, {}, 42, "000042"},
        {{"%i"}, evening, {}, {}, 1234567, "1234567"},
        {{"%i", "-", "%i"}, evening, {}, {}, 7, "000007-000008"},
        {{"%a", " ", "%t"}, evening, {}, {}, 1, "Tavrin"},
        {{" ", "%t"}, evening, {}, {}, 1, ""},
        {{"%t"}, evening, {}, std::string("a/b:c"), 1, "a-b-c"},
        {{"%t"}, evening, {}, std::string("tab\there\nline"), 1, "tab-here-line"},
        {{"%a", "%x", "%r"}, evening, std::string("Files"), {}, 1, "Files%xr4nd0m00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(expanded(c.tokens, c.date, c.app, c.title, c.counter), c.expected) << c.expected;
    }
}

TEST(FileNameTemplate, TheCounterIsAskedOnlyForItsPlaceholder) {
    int asked = 0;
    const FileNameTemplate naming{{"Shot"}, false};
    EXPECT_EQ(naming.name(std::chrono::system_clock::now(), {}, {}, [&] { return ++asked; }), "Shot");
    EXPECT_EQ(asked, 0);
}

TEST(FileNameTemplate, LongNamesStayWithinAFileName) {
    const auto now = std::chrono::system_clock::now();
    // 300 ASCII characters keep 240, and a space at the cut is not trimmed again.
    const std::string ascii = std::string(239, 'a') + " " + std::string(60, 'b');
    EXPECT_EQ(expanded({ascii}, now), std::string(239, 'a') + " ");

    // 240 CJK characters are 720 bytes: the cut falls on a character boundary within 241 bytes, leaving room for
    // "@3x.tavrinshot", and the file can be made.
    std::string cjk;
    for (int i = 0; i < 240; ++i) {
        cjk += "漢";
    }
    const std::string title = expanded({"%t"}, now, {}, cjk);
    EXPECT_EQ(title.size(), 240u);
    EXPECT_EQ(title, cjk.substr(0, 240));
    testing::TemporaryDirectory folder;
    const fs::path file = folder / (title + "@3x.tavrinshot");
    std::ofstream(file) << "x";
    EXPECT_TRUE(fs::exists(file));

    // Combining marks stay with their letter.
    std::string accented;
    for (int i = 0; i < 250; ++i) {
        accented += "e\xCC\x81";
    }
    EXPECT_EQ(FileNameTemplate::truncated(accented, 240, 241), accented.substr(0, 80 * 3));
}

TEST(FileNameTemplate, NormalisesEditedTokens) {
    EXPECT_EQ(FileNameTemplate::normalised({"A", "B\n", "%y", "", "C", "%y"}),
              (std::vector<std::string>{"AB", "%y", "C", "%y"}));
    EXPECT_EQ(FileNameTemplate::normalised({"x\r\ny", "\xE2\x80\xA8", "z\xC2\x85", "%y", "%y"}),
              (std::vector<std::string>{"xyz", "%y", "%y"}));
    EXPECT_TRUE(FileNameTemplate::normalised({}).empty());
}

TEST(FileNameTemplate, UniqueNamesCountUp) {
    testing::TemporaryDirectory folder;
    EXPECT_EQ(FileNameTemplate::unique("Shot", "png", folder.path()), folder / "Shot.png");
    folder.write("Shot.png", "");
    fs::create_directory(folder / "Shot 2.png");
    EXPECT_EQ(FileNameTemplate::unique("Shot", "png", folder.path()), folder / "Shot 3.png");
    EXPECT_EQ(FileNameTemplate::unique("Shot", "", folder.path()), folder / "Shot.");

    // A base that fills the file name is shortened so that " 2" still fits.
    const std::string full(251, 'x');
    folder.write(full + ".png", "");
    const fs::path next = FileNameTemplate::unique(full, "png", folder.path());
    EXPECT_EQ(next.filename().string(), std::string(249, 'x') + " 2.png");
    std::ofstream(next) << "x";
    EXPECT_TRUE(fs::exists(next));
}

TEST(FileNameTemplate, RetinaSuffixes) {
    struct Case {
        std::string name;
        double factor;
        bool suffix;
        std::string expected;
    };
    for (const auto& c :
         {Case{"Shot", 2, true, "Shot@2x"}, Case{"Shot", 1.5, true, "Shot"}, Case{"Shot", 3, true, "Shot@3x"},
          Case{"Shot", 2.5, true, "Shot@2x"}, Case{"Shot@2x", 3, true, "Shot@2x"}, Case{"Shot", 2, false, "Shot"}}) {
        EXPECT_EQ(FileNameTemplate::retinaName(c.name, c.factor, c.suffix), c.expected) << c.name << c.factor;
    }
    EXPECT_EQ(FileNameTemplate::strippingRetina("Shot@3x"), "Shot");
    EXPECT_EQ(FileNameTemplate::strippingRetina("Shot@4x"), "Shot@4x");
    EXPECT_EQ(FileNameTemplate::retinaFactor("a@2x"), 2.0);
    EXPECT_EQ(FileNameTemplate::retinaFactor("a@3x"), 3.0);
    EXPECT_EQ(FileNameTemplate::retinaFactor("a"), std::nullopt);
    EXPECT_TRUE(FileNameTemplate::isPlaceholder("%i"));
    EXPECT_FALSE(FileNameTemplate::isPlaceholder("%x"));
    EXPECT_EQ(FileNameTemplate::sanitise("a/b:c"), "a-b-c");
}

}  // namespace
}  // namespace tavrin
