#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>

#include <fstream>
#include <sstream>

#include "Support/ImageBytes.h"
#include "Support/ProgramRun.h"
#include "Support/ProjectPackageBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Screenshot/ShotPackage.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::ProgramRun;
using testing::TemporaryDirectory;

// Left half one colour, right half another.
QImage twoColours(int width, int height, QColor left, QColor right) {
    QImage image(width, height, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, left);
    painter.fillRect(width / 2, 0, width - width / 2, height, right);
    return image;
}

// The command of the installed entry with its field codes filled in, as a file manager runs it.
std::vector<std::string> entryCommand(const fs::path& input, const fs::path& output, int size) {
    std::ifstream entry(std::string(TAVRIN_SOURCE_DIR) + "/Resources/Desktop/tavrin.thumbnailer");
    std::string line;
    std::string exec;
    while (std::getline(entry, line)) {
        if (line.starts_with("Exec=")) {
            exec = line.substr(5);
        }
    }
    std::vector<std::string> command;
    std::istringstream words(exec);
    for (std::string word; words >> word;) {
        if (word == "tavrin-thumbnailer") {
            EXPECT_EQ(fs::path(TAVRIN_THUMBNAILER).filename(), word);
            word = TAVRIN_THUMBNAILER;
        } else if (word == "%i") {
            word = input.string();
        } else if (word == "%o") {
            word = output.string();
        } else if (word == "%s") {
            word = std::to_string(size);
        }
        command.push_back(word);
    }
    return command;
}

class Thumbnailer : public ::testing::Test {
protected:
    ProgramRun run(const fs::path& package, int size) {
        return ProgramRun::run(entryCommand(package, output_, size), folder_.path());
    }

    TemporaryDirectory folder_;
    const fs::path output_ = folder_ / "thumbnail.png";
};

TEST(ThumbnailerEntry, CoversTheTypesOfEveryPackageKind) {
    const auto read = [](const char* name) {
        std::ifstream file(std::string(TAVRIN_SOURCE_DIR) + "/Resources/Desktop/" + name);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    const std::string entry = read("tavrin.thumbnailer");
    const std::string types = read("tavrin-packages.xml");
    const std::pair<const char*, const char*> kinds[] = {{"application/x-tavrin-project", "*.tavrin"},
                                                         {"application/x-dedaruvivida-project", "*.dedaruvivida"},
                                                         {"application/x-tavrin-screenshot", "*.tavrinshot"}};
    std::string list;
    for (const auto& [type, glob] : kinds) {
        list += std::string(type) + ";";
        const std::size_t at = types.find("<mime-type type=\"" + std::string(type) + "\">");
        ASSERT_NE(at, std::string::npos) << type;
        EXPECT_LT(types.find("<glob pattern=\"" + std::string(glob) + "\"/>", at), types.find("</mime-type>", at));
    }
    EXPECT_NE(entry.find("\nMimeType=" + list + "\n"), std::string::npos) << entry;
}

TEST_F(Thumbnailer, ScalesAProjectsPreviewToTheAskedSize) {
    const fs::path package =
        testing::ProjectPackageBuilder(folder_ / "Demo.tavrin")
            .payload(testing::ProjectPackageBuilder::ownPayload())
            .file("QuickLook/Preview.png", testing::encodedImage(twoColours(1920, 1080, Qt::red, Qt::blue), "png"))
            .build();
    const ProgramRun result = run(package, 256);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const QImage thumbnail(QString::fromStdString(output_.string()), "PNG");
    ASSERT_EQ(thumbnail.size(), QSize(256, 144));
    EXPECT_EQ(thumbnail.pixelColor(10, 72), QColor(Qt::red));
    EXPECT_EQ(thumbnail.pixelColor(245, 72), QColor(Qt::blue));
}

TEST_F(Thumbnailer, UsesAScreenshotsPreviewAndPrefersTheProjects) {
    const fs::path shot = folder_ / "Shot.tavrinshot";
    ShotPackage package =
        ShotPackage::create(shot, testing::encodedImage(twoColours(20, 20, Qt::white, Qt::white), "png"), "png", 1);
    package.write(twoColours(1200, 2000, Qt::green, Qt::yellow));
    ASSERT_EQ(run(shot, 128).exitCode, 0);
    QImage thumbnail(QString::fromStdString(output_.string()), "PNG");
    ASSERT_EQ(thumbnail.size(), QSize(77, 128));
    EXPECT_EQ(thumbnail.pixelColor(5, 64), QColor(Qt::green));

    // Both previews: the project's wins.
    fs::create_directories(shot / "QuickLook");
    std::ofstream(shot / "QuickLook/Preview.png")
        << testing::encodedImage(twoColours(100, 50, Qt::magenta, Qt::magenta), "png");
    ASSERT_EQ(run(shot, 64).exitCode, 0);
    thumbnail = QImage(QString::fromStdString(output_.string()), "PNG");
    ASSERT_EQ(thumbnail.size(), QSize(64, 32));
    EXPECT_EQ(thumbnail.pixelColor(30, 16), QColor(Qt::magenta));
}

TEST_F(Thumbnailer, RefusesAnythingButAPreviewInsideThePackage) {
    const std::string png = testing::encodedImage(twoColours(40, 20, Qt::red, Qt::red), "png");
    folder_.write("outside.png", png);
    struct Case {
        std::string name;
        std::function<void(const fs::path& package)> make;
    };
    const Case cases[] = {
        {"no preview", [](const fs::path&) {}},
        {"project preview links outside",
         [&](const fs::path& p) { fs::create_symlink(folder_ / "outside.png", p / "QuickLook/Preview.png"); }},
        {"preview folder links outside",
         [&](const fs::path& p) {
             fs::remove(p / "QuickLook");
             fs::create_directories(folder_ / "elsewhere");
             fs::copy_file(folder_ / "outside.png", folder_ / "elsewhere/Preview.png");
             fs::create_directory_symlink(folder_ / "elsewhere", p / "QuickLook");
         }},
        {"screenshot preview climbs out",
         [&](const fs::path& p) {
             fs::create_directories(p / "previews");
             fs::create_symlink("../../outside.png", p / "previews/preview.png");
         }},
        {"not an image", [](const fs::path& p) { std::ofstream(p / "QuickLook/Preview.png") << "plain text"; }},
        {"a folder", [](const fs::path& p) { fs::create_directories(p / "QuickLook/Preview.png"); }},
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo((p / "QuickLook/Preview.png").c_str(), 0600), 0); }},
        {"too large",
         [&](const fs::path& p) {
             std::ofstream(p / "QuickLook/Preview.png") << png;
             fs::resize_file(p / "QuickLook/Preview.png", 65 * 1024 * 1024);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path package = folder_ / (c.name + ".tavrin");
        fs::create_directories(package / "QuickLook");
        c.make(package);
        fs::remove(output_);
        const ProgramRun result = run(package, 128);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_FALSE(fs::exists(output_));
        EXPECT_NE(result.err.find("tavrin-thumbnailer: "), std::string::npos) << result.err;
    }
    // A size that is no number, and a package that doesn't exist.
    EXPECT_EQ(ProgramRun::run({TAVRIN_THUMBNAILER, (folder_ / "x").string(), output_.string(), "big"}, folder_.path())
                  .exitCode,
              2);
    EXPECT_EQ(run(folder_ / "missing.tavrin", 128).exitCode, 1);
}

}  // namespace
}  // namespace tavrin
