#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/AI/AIControlMessages.h"
#include "TavrinCore/AI/AIControlSocket.h"

namespace tavrin {
namespace {

namespace M = AIControlMessages;

TEST(AIControlMessages, SessionStatus) {
    struct Case {
        std::string phase;
        std::optional<std::string> sentence;
        std::optional<std::int64_t> next;
        std::int64_t count;
        bool guide;
        std::string text;
    };
    const std::vector<Case> cases{
        {"awaiting_approval", std::nullopt, std::nullopt, 1, false, "Waiting for the person to approve the script (1 step)."},
        {"awaiting_approval", std::nullopt, std::nullopt, 0, false, "Waiting for the person to approve the script (0 steps)."},
        {"approved", std::nullopt, std::nullopt, 1, false, "Approved (1 step). Start the take."},
        {"approved", std::nullopt, std::nullopt, 7, true, "Approved (7 steps). Start the guide."},
        {"recording", std::nullopt, 2, 5, true, "Running the guide. Step 3 of 5 is next."},
        {"recording", std::nullopt, std::nullopt, 3, false, "Recording the take."},
        {"finished", std::nullopt, std::nullopt, 3, true, std::string(M::guideFinished)},
        {"finished", std::nullopt, std::nullopt, 3, false, "Every step of the take is done. End the session to save the recording."},
        {"stopped", std::nullopt, 1, 3, false, "Stopped."},
        {"stopped", "You moved the mouse.", 1, 3, false, "You moved the mouse."},
        {"declined", std::nullopt, std::nullopt, 3, false, "The person declined."},
        {"paused", std::nullopt, 1, 3, false, "paused"},
        {"", std::nullopt, std::nullopt, 3, false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(M::sessionStatus(c.phase, c.sentence, c.next, c.count, c.guide), c.text) << c.phase;
    }
}

TEST(AIControlMessages, StartRefusal) {
    const std::set<std::uint32_t> windows{4242};
    const std::set<std::uint32_t> displays{1};
    struct Case {
        AIRecordTarget target;
        bool busy;
        bool allowed;
        std::optional<std::string_view> refusal;
    };
    const std::vector<Case> cases{
        {AIRecordTarget::window(4242), true, false, M::busy},
        {AIRecordTarget::window(4242), false, false, M::noScreenPermission},
        {AIRecordTarget::window(4242), false, true, std::nullopt},
        {AIRecordTarget::window(7), false, true, M::windowGone},
        {AIRecordTarget::area(0, 0, 149.9, 400), false, true, M::areaTooSmall},
        {AIRecordTarget::area(-5000, 0, 150, 150), false, true, std::nullopt},
        {AIRecordTarget::display(std::nullopt), false, true, std::nullopt},
        {AIRecordTarget::display(1), false, true, std::nullopt},
        {AIRecordTarget::display(2), false, true, M::displayGone},
        {AIRecordTarget::apps(2), false, true, M::displayGone},
    };
    for (const auto& c : cases) {
        const auto refusal = M::startRefusal(c.target, c.busy, c.allowed, windows, displays);
        EXPECT_EQ(refusal, c.refusal ? std::optional<std::string>(*c.refusal) : std::nullopt);
    }
    EXPECT_EQ(M::startRefusal(AIRecordTarget::display(std::nullopt), false, true, {}, {}), std::nullopt);
}

TEST(AIControlMessages, ComposedTexts) {
    EXPECT_EQ(M::noRecordingWithin(599.5), "No recording finished within 600 s.");
    EXPECT_EQ(M::noRecordingWithin(2.4), "No recording finished within 2 s.");
    EXPECT_EQ(M::linkExported("https://x.test/s/1", "Launch", 65300),
              "Shared link: https://x.test/s/1\nTitle: Launch\nDuration: 1:05.3\nIt's on the person's clipboard and in "
              "Tavrin's Settings → Links, where it can be deleted.");
    EXPECT_EQ(M::durationLabel(3'600'000), "60:00.0");
    EXPECT_EQ(M::durationLabel(99), "0:00.0");
    EXPECT_EQ(M::linkFailed("The network is down."), "The link export failed: The network is down. The link was deleted.");
    EXPECT_EQ(M::projectOpen("/p/Launch video.tavrin"),
              "Close Launch video in Tavrin first, or ask me to edit it after you close it.");
    EXPECT_EQ(M::didntStart("it isn't running."), "Tavrin didn't start: it isn't running.");
    EXPECT_EQ(M::linkNotStarted, "Tavrin didn't start the link export: this project is already being exported.");
}

TEST(AIControlMessages, ScreenshotFilesOnlyInsideThePrivateFolder) {
    testing::TemporaryDirectory home;
    const std::string folder = (home / "run").string();
    const std::string name = "tavrin-ai-screen-0F8E2B6A-5C1D-4E7F-9A3B-2C4D6E8F0A1B.png";
    EXPECT_TRUE(M::isScreenshotFile(folder + "/" + name, folder + "/"));
    EXPECT_TRUE(M::isScreenshotFile(folder + "/./" + name, folder));
    EXPECT_FALSE(M::isScreenshotFile(folder + "/sub/" + name, folder));
    EXPECT_FALSE(M::isScreenshotFile(folder + "/sub/../../" + name, folder));
    EXPECT_FALSE(M::isScreenshotFile(folder + "/tavrin-ai-screen-1.PNG", folder));
    EXPECT_FALSE(M::isScreenshotFile(folder + "/screen-1.png", folder));

    std::filesystem::create_directory(folder);
    const auto written = M::writeScreenshot("\x89PNG data", folder);
    ASSERT_TRUE(written);
    EXPECT_TRUE(M::isScreenshotFile(*written, folder));
    EXPECT_EQ(M::takeScreenshot(*written, folder), "\x89PNG data");
    EXPECT_FALSE(std::filesystem::exists(*written)) << "the picture is deleted once read";

    // Nothing outside the pattern is read or removed, nor a link planted under a matching name.
    const auto elsewhere = home.write("secret.png", "secret");
    EXPECT_EQ(M::takeScreenshot(elsewhere.string(), folder), std::nullopt);
    const std::string link = folder + "/tavrin-ai-screen-link.png";
    std::filesystem::create_symlink(elsewhere, link);
    EXPECT_EQ(M::takeScreenshot(link, folder), std::nullopt);
    EXPECT_TRUE(std::filesystem::exists(elsewhere));
    EXPECT_EQ(M::writeScreenshot("x", home / "missing"), std::nullopt);
}

TEST(AIControlMessages, SamePath) {
    testing::TemporaryDirectory folder;
    const auto project = folder.write("Take.tavrin/project.json", "{}").parent_path();
    std::filesystem::create_directory_symlink(folder.path(), folder / "link");
    const testing::ScopedEnvironment home("HOME", folder.path().string());
    EXPECT_TRUE(M::samePath("~/Take.tavrin", project.string()));
    EXPECT_TRUE(M::samePath((folder / "link/Take.tavrin").string(), project.string()));
    EXPECT_TRUE(M::samePath((folder / "x/../Take.tavrin/").string(), project.string()));
    EXPECT_TRUE(M::samePath((folder / "link/Gone.tavrin").string(), (folder / "Gone.tavrin").string()));
    EXPECT_FALSE(M::samePath((folder / "take.tavrin").string(), project.string()));
}

TEST(AIControlSocket, PathFollowsTheEnvironment) {
    std::map<std::string, std::string> variables{{"HOME", "/home/ann"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}};
    const RuntimeDirectory::Environment environment = [&](const std::string& name) -> std::optional<std::string> {
        if (const auto it = variables.find(name); it != variables.end()) {
            return it->second;
        }
        return std::nullopt;
    };
    EXPECT_EQ(AIControlSocket::path(environment), "/run/user/1000/tavrin/ai-control.sock");
    variables["TAVRIN_AI_SOCKET"] = "";
    EXPECT_EQ(AIControlSocket::path(environment), "/run/user/1000/tavrin/ai-control.sock");
    variables["TAVRIN_AI_SOCKET"] = "~/sockets/ai.sock";
    EXPECT_EQ(AIControlSocket::path(environment), "/home/ann/sockets/ai.sock");
    variables["TAVRIN_AI_SOCKET"] = "/srv/x.sock";
    EXPECT_EQ(AIControlSocket::path(environment), "/srv/x.sock");
}

TEST(RuntimeDirectory, IsMadePrivateAndRefusesAForeignPlace) {
    testing::TemporaryDirectory folder;
    const auto runtime = folder / "run" / "tavrin";
    RuntimeDirectory::prepare(runtime);
    struct stat info {};
    ASSERT_EQ(::stat(runtime.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ::chmod(runtime.c_str(), 0755);
    RuntimeDirectory::prepare(runtime);
    ASSERT_EQ(::stat(runtime.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    const auto file = folder.write("plain", "x");
    EXPECT_THROW(RuntimeDirectory::prepare(file), RuntimeDirectoryError);
    std::filesystem::create_directory_symlink(runtime, folder / "linked");
    EXPECT_THROW(RuntimeDirectory::prepare(folder / "linked"), RuntimeDirectoryError);
}

}  // namespace
}  // namespace tavrin
