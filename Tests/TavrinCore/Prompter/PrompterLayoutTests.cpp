#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>

#include "TavrinCore/Prompter/PrompterGeometry.h"
#include "TavrinCore/Prompter/PrompterLines.h"

namespace tavrin {
namespace {

// Fonts need the GUI application; one serves every test of this program.
class GuiApplication : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        application_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[24] = "TavrinCorePrompterTests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> application_;
};

[[maybe_unused]] ::testing::Environment* const guiApplication =
    ::testing::AddGlobalTestEnvironment(new GuiApplication);

const Rect macBookScreen(0, 0, 1512, 982);

TEST(PrompterGeometry, NotchAndEntryPill) {
    const std::optional<Rect> notch =
        PrompterGeometry::notchRect(macBookScreen, 32, Rect(0, 950, 662, 32), Rect(850, 950, 662, 32));
    EXPECT_EQ(notch, Rect(662, 950, 188, 32));
    EXPECT_EQ(PrompterGeometry::dockedTopInset(notch), 32);
    EXPECT_EQ(PrompterGeometry::entryPillHeight(notch, macBookScreen, Rect(0, 0, 1512, 900)), 32);

    const Rect left(0, 950, 662, 32);
    EXPECT_EQ(PrompterGeometry::notchRect(macBookScreen, 0, left, Rect(850, 950, 662, 32)), std::nullopt);
    EXPECT_EQ(PrompterGeometry::notchRect(macBookScreen, 32, left, std::nullopt), std::nullopt);
    EXPECT_EQ(PrompterGeometry::notchRect(macBookScreen, 32, std::nullopt, left), std::nullopt);
    EXPECT_EQ(PrompterGeometry::notchRect(macBookScreen, 32, left, Rect(662, 950, 850, 32)), std::nullopt);
    EXPECT_EQ(PrompterGeometry::notchRect(macBookScreen, 32, left, Rect(600, 950, 850, 32)), std::nullopt);

    EXPECT_EQ(PrompterGeometry::dockedTopInset(std::nullopt), 0);
    const Rect screen(0, 0, 1440, 900);
    EXPECT_EQ(PrompterGeometry::entryPillHeight(std::nullopt, screen, Rect(0, 0, 1440, 878)), 24);
    EXPECT_EQ(PrompterGeometry::entryPillHeight(std::nullopt, screen, Rect(0, 0, 1440, 870)), 30);
}

TEST(PrompterGeometry, DockedFrameAndDocking) {
    const Rect notch(662, 950, 188, 32);
    struct Case {
        Rect screen;
        std::optional<Rect> notch;
        Size size;
        Rect expected;
    };
    const Case cases[] = {
        {macBookScreen, notch, {300, 120}, Rect(756 - 164, 862, 328, 120)},
        {Rect(0, 0, 1440, 900), std::nullopt, {400, 80}, Rect(720 - 214, 820, 428, 80)},
        {Rect(0, 0, 1440, 900), std::nullopt, {3000, 2000}, Rect(0, 0, 1440, 900)},
        {Rect(-1440, 200, 1440, 900), std::nullopt, {0, 0}, Rect(-734, 1100, 28, 0)},
        {Rect(0, 0, 800, 600), Rect(700, 570, 90, 30), {300, 100}, Rect(472, 500, 328, 100)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrompterGeometry::dockedFrame(c.screen, c.screen, c.notch, c.size), c.expected) << c.size.width;
    }

    // The card's top centre against the notch's bottom centre (756, 950).
    EXPECT_TRUE(PrompterGeometry::shouldDock(Rect(656, 790, 200, 100), notch, macBookScreen));   // 60 below
    EXPECT_FALSE(PrompterGeometry::shouldDock(Rect(656, 789.5, 200, 100), notch, macBookScreen));
    EXPECT_TRUE(PrompterGeometry::shouldDock(Rect(692, 854, 200, 100), notch, macBookScreen));   // 36, 48 off
    // Without a notch, against the screen's top centre.
    EXPECT_TRUE(PrompterGeometry::shouldDock(Rect(620, 842, 200, 100), std::nullopt, Rect(0, 0, 1440, 900)));
    EXPECT_FALSE(PrompterGeometry::shouldDock(Rect(620, 700, 200, 100), std::nullopt, Rect(0, 0, 1440, 900)));
}

TEST(PrompterLines, FontAndMeasures) {
    const QFont font = PrompterLines::font(18);
    EXPECT_EQ(font.pixelSize(), 18);
    EXPECT_EQ(font.weight(), QFont::Medium);
    EXPECT_TRUE(QFontInfo(font).fixedPitch());

    for (const double size : {12.0, 14.0, 32.0}) {
        const double h = PrompterLines::lineHeight(size);
        EXPECT_EQ(h, std::round(h));
        EXPECT_GE(h, size * 1.25) << size;
        EXPECT_LE(h, size * 2) << size;
        EXPECT_EQ(PrompterLines::paragraphGap(size), std::round(h * 0.35));
        EXPECT_DOUBLE_EQ(PrompterLines::secondsPerLine(5, size), 4.2);
        EXPECT_DOUBLE_EQ(PrompterLines::secondsPerLine(1, size), 21);
        EXPECT_DOUBLE_EQ(PrompterLines::scrollSpeed(5, size), h / 4.2);
    }
}

TEST(PrompterLines, WrapsStepsAndPlacesTheirLines) {
    const double size = 14;
    const double h = PrompterLines::lineHeight(size);
    const double g = PrompterLines::paragraphGap(size);

    const PrompterScript three("- One\n2) Two\nThree");
    const std::vector<PrompterLine> short_ = PrompterLines::wrap(three, 400, size);
    EXPECT_EQ(short_, (std::vector<PrompterLine>{{"One", 0, true}, {"Two", 1, true}, {"Three", 2, true}}));
    EXPECT_EQ(PrompterLines::tops(short_, size), (std::vector<double>{0, h + g, 2 * h + 2 * g}));

    // A monospaced line of about 25 characters.
    const double width = QFontMetricsF(PrompterLines::font(size)).horizontalAdvance(QString(25, u'm'));
    const PrompterScript wrapped("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu");
    const std::vector<PrompterLine> lines = PrompterLines::wrap(wrapped, width, size);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (PrompterLine{"alpha beta gamma delta", 0, true}));
    EXPECT_EQ(lines[1], (PrompterLine{"epsilon zeta eta theta", 0, false}));
    EXPECT_EQ(lines[2], (PrompterLine{"iota kappa lambda mu", 0, false}));
    EXPECT_EQ(PrompterLines::tops(lines, size), (std::vector<double>{0, h, 2 * h}));

    // One very long word breaks anywhere; nothing is lost.
    const std::string word(1000, 'x');
    const std::vector<PrompterLine> broken = PrompterLines::wrap(PrompterScript(word), width, size);
    ASSERT_GT(broken.size(), 30u);
    std::string joined;
    for (const PrompterLine& line : broken) {
        EXPECT_LE(line.text.size(), 25u);
        EXPECT_EQ(line.startsStep, &line == &broken.front());
        joined += line.text;
    }
    EXPECT_EQ(joined, word);

    // Without a usable width every step is one line.
    EXPECT_EQ(PrompterLines::wrap(wrapped, 0, size).size(), 1u);
    EXPECT_EQ(PrompterLines::wrap(wrapped, -10, size).front().text, wrapped.steps.front().text);
    EXPECT_TRUE(PrompterLines::wrap(PrompterScript(""), 400, size).empty());
    EXPECT_TRUE(PrompterLines::tops({}, size).empty());
}

TEST(PrompterLines, CurrentLineAtAnOffset) {
    const std::vector<double> tops = {0, 30, 60};
    const std::pair<double, int> cases[] = {{-5, 0}, {14.9, 0}, {15, 1}, {44.9, 1}, {45, 2}, {500, 2}};
    for (const auto& [offset, line] : cases) {
        EXPECT_EQ(PrompterLines::currentLine(offset, tops, 30), line) << offset;
    }
    EXPECT_EQ(PrompterLines::currentLine(100, {}, 30), 0);
    EXPECT_EQ(PrompterLines::currentLine(100, {0}, 30), 0);
}

}  // namespace
}  // namespace tavrin
