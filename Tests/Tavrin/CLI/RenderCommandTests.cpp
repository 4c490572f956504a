#include <gtest/gtest.h>

#include <QImageReader>

#include <fstream>

#include "Support/MovieBuilder.h"
#include "Support/ProgramRun.h"
#include "Support/RecordingPackageBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "Tavrin/RenderCommand.h"
#include "TavrinCore/Model/ProjectDocument.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// Run in the folder, with a runtime folder of its own as a desktop session gives one.
testing::ProgramRun tavrin(std::vector<std::string> arguments, const fs::path& where) {
    arguments.insert(arguments.begin(), TAVRIN_EXECUTABLE);
    const fs::path runtime = where / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    return testing::ProgramRun::run(arguments, where, {{"XDG_RUNTIME_DIR", runtime.string()}});
}

// A take of 1 s whose first slice starts at 250 ms.
fs::path take(const fs::path& folder, bool autoMask = false) {
    testing::MovieSpec screen = testing::pictureSpec(30);
    screen.width = 192;
    screen.height = 108;
    const fs::path package = testing::RecordingPackageBuilder(folder / "Take.tavrin").screen(screen).build();
    ProjectDocument document = ProjectDocument::open(package);
    document.scenes[0].slices[0].sourceStartMs = 250;
    document.config.output.aspectRatio = "16:9";
    document.autoMask.hidesSensitiveData = autoMask;
    document.save();
    return package;
}

TEST(RenderCommand, OptionsAreReadAnywhereAndOnlyAsNumbers) {
    const std::vector<std::string> arguments{"render", "--height", "p", "o", "--time", "12.5", "--height"};
    EXPECT_EQ(CLI::numberOption(arguments, "--time"), 12.5);
    EXPECT_EQ(CLI::numberOption(arguments, "--height"), std::nullopt) << "the first one's value is no number";
    EXPECT_EQ(CLI::numberOption({"render", "a", "b", "--height"}, "--height"), std::nullopt) << "last argument";
    EXPECT_EQ(CLI::numberOption({"render", "--TIME", "5"}, "--time"), std::nullopt) << "names are case-sensitive";
    EXPECT_EQ(CLI::numberOption({"--time", "5ms"}, "--time"), std::nullopt);
}

TEST(RenderCommand, WritesOneStillAndSaysWhatItWrote) {
    testing::TemporaryDirectory folder;
    const fs::path package = take(folder.path());

    const auto explicitTime = tavrin({"render", package.string(), "out.png", "--time", "500", "--height", "360"},
                                     folder.path());
    EXPECT_EQ(explicitTime.exitCode, 0) << explicitTime.err;
    EXPECT_EQ(explicitTime.out, "rendered 640x360 at source 500.0ms -> out.png\n");
    EXPECT_EQ(QImageReader(QString::fromStdString((folder / "out.png").string())).size(), QSize(640, 360));

    // Without --time: the first slice's start; without --height: 1080.
    const auto defaults = tavrin({"render", package.string(), (folder / "first.png").string()}, folder.path());
    EXPECT_EQ(defaults.exitCode, 0) << defaults.err;
    EXPECT_EQ(defaults.out, "rendered 1920x1080 at source 250.0ms -> " + (folder / "first.png").string() + "\n");

    const auto fraction =
        tavrin({"render", package.string(), "f.png", "--time", "12.25", "--height", "108"}, folder.path());
    EXPECT_EQ(fraction.out, "rendered 192x108 at source 12.25ms -> f.png\n");
}

TEST(RenderCommand, FailuresAreOneErrorLineAndNoPicture) {
    testing::TemporaryDirectory folder;
    const fs::path package = take(folder.path());
    struct Case {
        std::vector<std::string> arguments;
        std::string what;
    };
    for (const Case& c : {Case{{"render", (folder / "Missing.tavrin").string(), "x.png"}, "no package"},
                          Case{{"render", package.string(), "x.png", "--time", "nan"}, "a time that is no number"},
                          Case{{"render", package.string(), "x.png", "--time", "inf"}, "an infinite time"},
                          Case{{"render", package.string(), (folder / "no" / "x.png").string()}, "no folder"}}) {
        const auto result = tavrin(c.arguments, folder.path());
        EXPECT_EQ(result.exitCode, 1) << c.what;
        EXPECT_EQ(result.out, "") << c.what;
        EXPECT_EQ(result.err.rfind("error: ", 0), 0u) << c.what << ": " << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << c.what << ": " << result.err;
        EXPECT_FALSE(fs::exists(folder / "x.png")) << c.what;
    }
}

TEST(RenderCommand, AProjectThatAsksForAutoMaskNeedsTheScanOrTheFlag) {
    testing::TemporaryDirectory folder;
    const fs::path package = take(folder.path(), true);
    const auto scanned = tavrin({"render", package.string(), "x.png"}, folder.path());
    EXPECT_EQ(scanned.exitCode, 3);
    EXPECT_EQ(scanned.out, "");
    EXPECT_EQ(scanned.err,
              "error: couldn't check this video for private info (use --without-auto-mask to export anyway)\n");
    EXPECT_FALSE(fs::exists(folder / "x.png"));

    const auto skipped = tavrin({"render", package.string(), "x.png", "--without-auto-mask"}, folder.path());
    EXPECT_EQ(skipped.exitCode, 0) << skipped.err;
    EXPECT_TRUE(fs::exists(folder / "x.png"));
}

TEST(RenderCommand, TooFewArgumentsStartTheApplication) {
    testing::TemporaryDirectory folder;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"render"}, std::vector<std::string>{"render", "Take.tavrin"}}) {
        const auto result = tavrin(arguments, folder.path());
        // Until the application has a window: the usage, and no error.
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.out.rfind("Usage: tavrin", 0), 0u) << result.out;
        EXPECT_EQ(result.err, "");
    }
}

}  // namespace
}  // namespace tavrin
