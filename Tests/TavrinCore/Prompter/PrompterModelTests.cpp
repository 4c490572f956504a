#include <gtest/gtest.h>

#include <QSettings>

#include <cmath>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Prompter/PrompterScript.h"
#include "TavrinCore/Prompter/PrompterScroll.h"
#include "TavrinCore/Prompter/PrompterSettings.h"
#include "TavrinCore/Prompter/PrompterVoice.h"

namespace tavrin {
namespace {

TEST(PrompterScript, StepsWithAndWithoutListMarkers) {
    struct Case {
        std::string notes;
        std::vector<PrompterStep> steps;
    };
    const Case cases[] = {
        {"- Intro\n2) Demo\n\nOutro", {{"Intro", true}, {"Demo", true}, {"Outro", false}}},
        {"•\n3.\n*bold*\n10.5 percent", {{"*bold*", false}, {"10.5 percent", false}}},
        {"\t\t- tabbed  \r\n\t 12. twelve\u2028-5 degrees\u20292024 was\r*\tstar", 
         {{"tabbed", true}, {"twelve", true}, {"-5 degrees", false}, {"2024 was", false}, {"star", true}}},
        {"", {}},
        {"  \n\t\n", {}},
        {"1)", {}},
        {"\u2022 dot \u2022 inside", {{"dot \u2022 inside", true}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrompterScript(c.notes).steps, c.steps) << c.notes;
    }
}

TEST(PrompterScroll, PaceIsPointsPerSecondAtTheDefaultSize) {
    EXPECT_EQ(PrompterScroll::pointsPerSecond(5, 14), 5);
    EXPECT_EQ(PrompterScroll::pointsPerSecond(5, 28), 10);
}

class PrompterSettingsTest : public ::testing::Test {
protected:
    testing::TemporaryDirectory folder_;
    QSettings store_{QString::fromStdString((folder_ / "settings.ini").string()), QSettings::IniFormat};
    PrompterSettings settings_{store_};
};

TEST_F(PrompterSettingsTest, ReadsAndWritesClampedValues) {
    EXPECT_EQ(settings_.notes(), "");
    EXPECT_EQ(settings_.fontSize(), 14);
    EXPECT_EQ(settings_.pace(), 5);
    EXPECT_FALSE(settings_.isDetached());
    EXPECT_EQ(settings_.detachedFrame(), std::nullopt);

    struct Stored {
        QString key;
        QVariant value;
        double fontSize, pace;
    };
    const Stored stored[] = {
        {"prompterFontSize", 40, 32, 5},       {"prompterFontSize", "big", 14, 5},
        {"prompterFontSize", 3.5, 12, 5},      {"prompterPace", 0, 14, 1},
        {"prompterPace", 30.0, 14, 25},        {"prompterPace", "nan", 14, 5},
        {"prompterPace", 7.5, 14, 7.5},
    };
    for (const Stored& s : stored) {
        store_.clear();
        store_.setValue(s.key, s.value);
        store_.sync();
        QSettings reread(store_.fileName(), QSettings::IniFormat);
        const PrompterSettings fromFile(reread);
        EXPECT_EQ(fromFile.fontSize(), s.fontSize) << s.key.toStdString() << " " << s.value.toString().toStdString();
        EXPECT_EQ(fromFile.pace(), s.pace) << s.key.toStdString() << " " << s.value.toString().toStdString();
    }

    store_.clear();
    settings_.setFontSize(8);
    settings_.setPace(99);
    settings_.setNotes("- One\nTwo");
    settings_.setDetached(true);
    EXPECT_EQ(store_.value("prompterFontSize").toDouble(), 12);
    EXPECT_EQ(store_.value("prompterPace").toDouble(), 25);
    EXPECT_EQ(settings_.notes(), "- One\nTwo");
    EXPECT_TRUE(settings_.isDetached());
}

TEST_F(PrompterSettingsTest, DetachedFrameText) {
    settings_.setDetachedFrame(Rect(120, -40.25, 640, 240));
    EXPECT_EQ(store_.value("prompterDetachedFrame").toString(), "120.0,-40.25,640.0,240.0");
    EXPECT_EQ(settings_.detachedFrame(), Rect(120, -40.25, 640, 240));
    settings_.setDetachedFrame(std::nullopt);
    EXPECT_FALSE(store_.contains("prompterDetachedFrame"));

    EXPECT_EQ(PrompterSettings::frameText(Rect(10, 10, -5, 0.1)), "5.0,10.0,5.0,0.1");
    const std::pair<std::string, std::optional<Rect>> texts[] = {
        {"100.0,200.0,640.0,240.0", Rect(100, 200, 640, 240)},
        {"1,2,x,3,4", Rect(1, 2, 3, 4)},
        {"1,,2,3,4,", Rect(1, 2, 3, 4)},
        {"1,2,3", std::nullopt},
        {"1,2,3,4,5", std::nullopt},
        {"0,0,0,10", std::nullopt},
        {"0,0,10,inf", std::nullopt},
        {"", std::nullopt},
        {"1, 2,3,4", std::nullopt},
    };
    for (const auto& [text, frame] : texts) {
        EXPECT_EQ(PrompterSettings::frame(text), frame) << text;
    }
}

TEST(PrompterVoice, FollowsTheLevelAndNoticesSilence) {
    PrompterVoice voice;
    voice.step(0.68, 1.0 / 15);
    EXPECT_NEAR(voice.level, 1 - std::exp(-1.0 / 0.9), 1e-9);
    EXPECT_EQ(voice.quietFor, 0);
    const double raised = voice.level;
    voice.step(0.28, 1.0 / 15);
    EXPECT_NEAR(voice.level, raised * std::exp(-(1.0 / 15) / 0.5), 1e-9) << "falls with the release time";

    PrompterVoice quiet;
    for (int i = 0; i < 44; ++i) {
        quiet.step(0.2, 1.0 / 15);
    }
    EXPECT_EQ(quiet.level, 0);
    EXPECT_FALSE(quiet.isQuiet());
    quiet.step(0.2, 1.0 / 15);
    EXPECT_TRUE(quiet.isQuiet());
    quiet.step(0.9, 1.0 / 15);
    EXPECT_EQ(quiet.quietFor, 0);

    PrompterVoice unread(0.5, 0);
    unread.step(NAN, 0.1);
    EXPECT_TRUE(std::isfinite(unread.level));
    EXPECT_LT(unread.level, 0.5) << "an unreadable meter counts as silence";
    const double before = unread.level;
    unread.step(0.9, -1);
    EXPECT_EQ(unread.level, before) << "a negative time step does not move the level";

    EXPECT_EQ(PrompterVoice(1.7, 2).level, 1);
    EXPECT_EQ(PrompterVoice(-1, 2).quietFor, 2);
    PrompterVoice reset(0.4, 9);
    reset.reset();
    EXPECT_EQ(reset, PrompterVoice());
}

}  // namespace
}  // namespace tavrin
