#include <gtest/gtest.h>

#include <QSettings>

#include <sys/stat.h>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/AI/Tutorial/AIApprovalPrefs.h"

namespace tavrin {
namespace {

using Decision = AIApprovalDecision;

class AIApprovalPrefsFile : public ::testing::Test {
protected:
    testing::TemporaryDirectory folder_;
    QSettings settings_{QString::fromStdString((folder_.path() / "Tavrin.conf").string()), QSettings::IniFormat};
    std::filesystem::path keyFile_ = folder_.path() / "data" / "Tavrin" / "ai-approval.key";
    AIApprovalPrefs prefs_{settings_, keyFile_};
};

TEST_F(AIApprovalPrefsFile, FollowsTheSequence) {
    EXPECT_TRUE(prefs_.askBeforeEachRun());
    EXPECT_EQ(prefs_.decision(), Decision::ask(AIApprovalNote::canTurnOff));
    prefs_.answered(prefs_.decision(), false);
    EXPECT_EQ(prefs_.decision(), Decision::ask());
    prefs_.answered(Decision::ask(), true);
    EXPECT_EQ(prefs_.decision(), Decision::ask());

    prefs_.setAskBeforeEachRun(false);
    EXPECT_EQ(prefs_.decision(), Decision::ask(AIApprovalNote::lastTime));
    prefs_.answered(Decision::ask(AIApprovalNote::lastTime), false);
    EXPECT_EQ(prefs_.decision(), Decision::ask(AIApprovalNote::lastTime));
    prefs_.answered(Decision::ask(AIApprovalNote::lastTime), true);
    EXPECT_EQ(prefs_.decision(), Decision::skip());
    prefs_.answered(Decision::skip(), true);
    EXPECT_EQ(prefs_.decision(), Decision::skip());

    // Turning it on again clears the confirmation; the hint is never shown again.
    prefs_.setAskBeforeEachRun(true);
    EXPECT_EQ(prefs_.decision(), Decision::ask());
    prefs_.setAskBeforeEachRun(false);
    EXPECT_EQ(prefs_.decision(), Decision::ask(AIApprovalNote::lastTime));

    struct stat info {};
    ASSERT_EQ(::stat(keyFile_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);
}

// Values another program writes into the settings file carry no valid seal and read as unset, so Tavrin asks.
TEST_F(AIApprovalPrefsFile, ValuesWithoutAValidSealReadAsUnset) {
    settings_.setValue("aiAskBeforeEachRun", false);
    settings_.setValue("aiApprovalOffConfirmed", true);
    EXPECT_TRUE(prefs_.askBeforeEachRun());
    EXPECT_EQ(prefs_.decision(), Decision::ask(AIApprovalNote::canTurnOff));

    prefs_.setAskBeforeEachRun(true);
    prefs_.answered(Decision::ask(AIApprovalNote::canTurnOff), true);
    EXPECT_EQ(prefs_.decision(), Decision::ask());
    // Flipping a sealed value, or copying the seal of another key, breaks the seal.
    settings_.setValue("aiAskBeforeEachRun", false);
    EXPECT_TRUE(prefs_.askBeforeEachRun());
    settings_.setValue("aiAskBeforeEachRun", true);
    EXPECT_TRUE(prefs_.askBeforeEachRun());

    prefs_.setAskBeforeEachRun(false);
    settings_.setValue("aiApprovalOffConfirmed", true);
    settings_.setValue("aiApprovalOffConfirmedSeal", settings_.value("aiApprovalHintShownSeal"));
    EXPECT_EQ(prefs_.decision(), Decision::ask(AIApprovalNote::lastTime));

    // A value that isn't a boolean reads as true.
    settings_.setValue("aiAskBeforeEachRun", "maybe");
    EXPECT_TRUE(prefs_.askBeforeEachRun());
}

TEST_F(AIApprovalPrefsFile, SealedValuesSurviveTheFileAndANewKeyInvalidatesThem) {
    prefs_.setAskBeforeEachRun(false);
    settings_.sync();
    QSettings reread(settings_.fileName(), QSettings::IniFormat);
    EXPECT_FALSE(AIApprovalPrefs(reread, keyFile_).askBeforeEachRun());

    std::filesystem::remove(keyFile_);
    EXPECT_TRUE(AIApprovalPrefs(reread, keyFile_).askBeforeEachRun());
}

TEST(AIApprovalNoteText, Texts) {
    EXPECT_EQ(approvalNoteText(AIApprovalNote::canTurnOff),
              "To start scripts without this window, turn off Ask before each run in Settings \u2192 AI.");
    EXPECT_EQ(approvalNoteText(AIApprovalNote::lastTime),
              "Ask before each run is off in Settings \u2192 AI, so this is the last time Tavrin asks. Later scripts "
              "start straight away, real actions included.");
}

}  // namespace
}  // namespace tavrin
