#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <QImage>
#include <QPainter>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "Support/ProgramRun.h"
#include "Support/TemporaryDirectory.h"
#include "Tavrin/CLI.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

struct Run {
    int code;
    std::string out;
    std::string err;
};

Run run(std::vector<std::string> arguments) {
    std::ostringstream out;
    std::ostringstream err;
    const auto code = CLI::run(arguments, out, err);
    return {code.value_or(-1), out.str(), err.str()};
}

// A 200×400 frame with an opening that leaves a 20-pixel bezel, at 2 pixels per point of a 80×180 screen.
QImage goodFrame() {
    QImage image(200, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(30, 30, 30));
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(QRect(20, 20, 160, 360), Qt::transparent);
    return image;
}

void writeText(const fs::path& file, std::string_view text) {
    std::ofstream(file, std::ios::binary) << text;
}

void save(const QImage& image, const fs::path& file) { ASSERT_TRUE(image.save(QString::fromStdString(file.string()))); }

constexpr const char* kCatalogue = R"([{"name":"Phone","colors":["Black"],"screenWidth":80,"screenHeight":180}])";

TEST(CLI, ValidatesTheShippedDeviceFrames) {
    const auto result = run({"validate-devices"});
    EXPECT_EQ(result.code, 0) << result.out << result.err;
    EXPECT_NE(result.out.find(": 0 error(s), 0 warning(s)\n"), std::string::npos) << result.out;
}

TEST(CLI, ReportsEachFaultOfABrokenFolderOnItsOwnLine) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::vector<std::string> lines;
        int code;
    } cases[] = {
        {"a good folder",
         [](const fs::path& dir) {
             writeText(dir / "devices.json", kCatalogue);
             save(goodFrame(), dir / "Phone Black.png");
         },
         {},
         0},
        {"missing catalogue", [](const fs::path&) {}, {"error: devices.json: missing"}, 1},
        {"catalogue that is not JSON",
         [](const fs::path& dir) { writeText(dir / "devices.json", "{oops"); },
         {"error: devices.json: can't be read: "},
         1},
        {"key without a picture",
         [](const fs::path& dir) { writeText(dir / "devices.json", kCatalogue); },
         {"error: Phone Black.png: listed in devices.json but missing"},
         1},
        {"picture without a key, only a warning",
         [](const fs::path& dir) {
             writeText(dir / "devices.json", kCatalogue);
             save(goodFrame(), dir / "Phone Black.png");
             save(goodFrame(), dir / "Spare.png");
         },
         {"warning: Spare.png: not in devices.json, so it's never offered or picked automatically"},
         0},
        {"opening not transparent",
         [](const fs::path& dir) {
             writeText(dir / "devices.json", kCatalogue);
             QImage solid(200, 400, QImage::Format_ARGB32);
             solid.fill(Qt::black);
             save(solid, dir / "Phone Black.png");
         },
         {"error: Phone Black.png: no transparent pixel near the centre; the screen opening must cover the middle "
          "of the image"},
         1},
        {"picture without alpha",
         [](const fs::path& dir) {
             writeText(dir / "devices.json", kCatalogue);
             save(goodFrame().convertToFormat(QImage::Format_RGB32), dir / "Phone Black.png");
         },
         {"error: Phone Black.png: has no alpha channel; the screen opening must be transparent"},
         1},
        {"opening touching the edge",
         [](const fs::path& dir) {
             writeText(dir / "devices.json", kCatalogue);
             QImage open = goodFrame();
             QPainter painter(&open);
             painter.setCompositionMode(QPainter::CompositionMode_Clear);
             painter.fillRect(QRect(0, 100, 30, 10), Qt::transparent);
             painter.end();
             save(open, dir / "Phone Black.png");
         },
         {"error: Phone Black.png: screen opening reaches the edge of the image; the bezel must enclose it"},
         1},
        {"unreadable picture and a device listed twice",
         [](const fs::path& dir) {
             writeText(
                 dir / "devices.json",
                 R"([{"name":"Phone","colors":["Black"],"screenWidth":80,"screenHeight":180},
                     {"name":"Phone","colors":["Black"],"screenWidth":0,"screenHeight":180}])");
             writeText(dir / "Phone Black.png", "not a png");
         },
         {"error: devices.json: \"Phone\" is listed twice", "error: devices.json: \"Phone\" has no screen size",
          "error: Phone Black.png: not a readable image"},
         1},
    };
    for (const auto& item : cases) {
        testing::TemporaryDirectory folder;
        item.make(folder.path());
        const auto result = run({"validate-devices", folder.path().string()});
        EXPECT_EQ(result.code, item.code) << item.what << "\n" << result.out;
        std::istringstream lines(result.out);
        std::vector<std::string> printed;
        for (std::string line; std::getline(lines, line);) {
            printed.push_back(line);
        }
        ASSERT_EQ(printed.size(), item.lines.size() + 1) << item.what << "\n" << result.out;
        for (std::size_t i = 0; i < item.lines.size(); ++i) {
            EXPECT_EQ(printed[i].substr(0, item.lines[i].size()), item.lines[i]) << item.what;
        }
        EXPECT_EQ(printed.back().rfind(folder.path().string() + ": ", 0), 0u) << item.what;
    }
}

TEST(CLI, OtherArgumentsNameNoMode) {
    EXPECT_EQ(run({}).code, -1);
    EXPECT_EQ(run({"--something"}).code, -1);
    EXPECT_EQ(run({"help"}).code, -1);
}

// The built executable, as a user starts it: exit codes, and what goes to which stream.
class Executable : public ::testing::Test {
protected:
    testing::TemporaryDirectory folder;

    static testing::ProgramRun tavrin(std::vector<std::string> arguments, const fs::path& where) {
        arguments.insert(arguments.begin(), TAVRIN_EXECUTABLE);
        return testing::ProgramRun::run(arguments, where);
    }
};

TEST_F(Executable, HelpAndVersionGoToStandardOutput) {
    const auto help = tavrin({"--help"}, folder.path());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("Usage: tavrin", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("\n  validate-devices [FOLDER]"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
    const auto h = tavrin({"-h"}, folder.path());
    EXPECT_EQ(h.exitCode, 0);
    EXPECT_EQ(h.out, help.out);

    const auto version = tavrin({"--version"}, folder.path());
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("Tavrin ") + TAVRIN_VERSION + "\n");
    EXPECT_EQ(version.err, "");

    // Without arguments there is no window yet to open: the version and the usage, and no error.
    const auto bare = tavrin({}, folder.path());
    EXPECT_EQ(bare.exitCode, 0);
    EXPECT_EQ(bare.out, version.out + "\n" + help.out);
    EXPECT_EQ(bare.err, "");
}

TEST_F(Executable, ArgumentsThatNameNoModeAreUsageErrors) {
    struct Case {
        std::string argument;
        std::string complaint;
    };
    for (const Case& c : {Case{"--frobnicate", "tavrin: unknown mode \"--frobnicate\"\n"},
                          Case{"help", "tavrin: unknown mode \"help\"\n"},
                          Case{"mcp", "tavrin: the mcp mode is not available yet\n"},
                          Case{"export", "tavrin: the export mode is not available yet\n"}}) {
        const auto result = tavrin({c.argument, "x"}, folder.path());
        EXPECT_EQ(result.exitCode, 2) << c.argument;
        EXPECT_EQ(result.out, "") << c.argument;
        EXPECT_EQ(result.err.rfind(c.complaint + "\nUsage: tavrin", 0), 0u) << result.err;
    }
}

TEST_F(Executable, ValidateDevicesSaysWhenThereIsNoFolder) {
    const fs::path missing = folder / "Nowhere";
    const fs::path file = folder.write("devices.txt", "not a folder");
    struct Case {
        fs::path argument;
        std::string error;
    };
    for (const Case& c : {Case{missing, "error: " + missing.string() + ": no such folder\n"},
                          Case{missing / "Devices", "error: " + (missing / "Devices").string() + ": no such folder\n"},
                          Case{file, "error: " + file.string() + ": not a folder\n"},
                          Case{"devices.txt", "error: devices.txt: not a folder\n"}}) {
        const auto result = tavrin({"validate-devices", c.argument.string()}, folder.path());
        EXPECT_EQ(result.exitCode, 1) << c.argument;
        EXPECT_EQ(result.out, "") << c.argument;
        EXPECT_EQ(result.err, c.error);
    }
}

// scripts/run from another folder: nothing of the build shows when it is up to date, and a relative path means the
// folder the user stands in.
TEST_F(Executable, RunScriptWorksFromTheCallersFolder) {
    folder.write("Devices/devices.json", kCatalogue);
    save(goodFrame(), folder / "Devices/Phone Black.png");
    const std::string script = std::string(TAVRIN_SOURCE_DIR) + "/scripts/run";
    const std::map<std::string, std::string> preset{
        {"TAVRIN_RUN_PRESET", fs::path(TAVRIN_BINARY_DIR).filename().string()}};

    const auto checked = testing::ProgramRun::run({script, "validate-devices", "Devices"}, folder.path(), preset);
    EXPECT_EQ(checked.exitCode, 0) << checked.err;
    EXPECT_EQ(checked.out, "Devices: 0 error(s), 0 warning(s)\n");
    EXPECT_EQ(checked.err, "");

    const auto elsewhere = testing::ProgramRun::run({script, "validate-devices", "."}, folder / "Devices", preset);
    EXPECT_EQ(elsewhere.exitCode, 0) << elsewhere.err;
    EXPECT_EQ(elsewhere.out, ".: 0 error(s), 0 warning(s)\n");

    const auto version = testing::ProgramRun::run({script, "--version"}, folder.path(), preset);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("Tavrin ") + TAVRIN_VERSION + "\n");
    EXPECT_EQ(version.err, "");
}

// The executable ignores SIGXFSZ: past the file-size limit its writes fail and it goes on, rather than being
// ended by the signal. With a limit of 0 bytes even the version line can't be written.
TEST_F(Executable, OutlivesAFileSizeLimit) {
    const std::string output = (folder / "out.txt").string();
    const char* const arguments[] = {TAVRIN_EXECUTABLE, "--version", nullptr};
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const rlimit none{0, 0};
        if (fd < 0 || ::dup2(fd, 1) < 0 || ::setrlimit(RLIMIT_FSIZE, &none) != 0) {
            ::_exit(126);
        }
        ::execv(arguments[0], const_cast<char* const*>(arguments));
        ::_exit(127);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            FAIL() << "tavrin --version did not end within 30 s";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(fs::file_size(output), 0u);
}

}  // namespace
}  // namespace tavrin
