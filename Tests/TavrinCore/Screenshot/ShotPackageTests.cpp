#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "ShotTestSupport.h"
#include "Support/ImageBytes.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Screenshot/ShotPackage.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDirectory;
using Case = ShotPackageError::Case;

std::string pngOf(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(40, 120, 200));
    return testing::encodedImage(image, "png");
}

std::set<std::string> entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

Case caseOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const ShotPackageError& error) {
        EXPECT_EQ(error.what(), ShotPackageError::message(error.errorCase()));
        return error.errorCase();
    }
    ADD_FAILURE() << "expected a package error";
    return Case::compression;
}

class ShotPackageTest : public ::testing::Test {
protected:
    fs::path path() const { return folder / "Shot.tavrinshot"; }
    ShotPackage make() { return ShotPackage::create(path(), pngOf(8, 6), "png", 2); }

    TemporaryDirectory folder;
};

TEST_F(ShotPackageTest, CreateThenOpenGivesTheSameDocument) {
    const auto created = make();
    const auto opened = ShotPackage::open(path());
    EXPECT_FALSE(opened.isNewerVersion);
    EXPECT_EQ(opened.package.document, created.document);
    EXPECT_EQ(created.document.mainImage.fileType, 0);
    EXPECT_EQ(created.document.imageFormat, "png");
    EXPECT_EQ(created.document.imageRetinaFactor, 2);
    EXPECT_TRUE(created.document.objects.empty());
    const auto names = entries(path() / "files");
    ASSERT_EQ(names.size(), 1u);
    const std::string name = *names.begin();
    EXPECT_EQ(name, created.document.mainImage.name);
    EXPECT_EQ(name.size(), 36u);
    EXPECT_EQ(name.substr(32), ".png");
    EXPECT_TRUE(fs::is_directory(path() / "previews"));
    EXPECT_EQ(opened.package.image(created.document.mainImage)->size(), QSize(8, 6));
    // Only the final files remain: no temporary file is left beside them.
    EXPECT_EQ(entries(path()), (std::set<std::string>{"document.json", "files", "meta.json", "previews"}));
}

TEST_F(ShotPackageTest, AddedAndEditedDocumentReopensEqual) {
    auto package = make();
    const auto picture = package.addFile(pngOf(4, 4), "png", 1);
    const auto wallpaper = package.addFile("jpeg bytes", "jpg", 1);
    ShotObject image(QUuid::createUuid(), ShotObjectKind::image);
    image.startPoint = Point{0, 0};
    image.endPoint = Point{4, 4};
    image.image = picture;
    package.document.objects.push_back(image);
    package.document.objects.push_back(ShotObject::counter({3, 3}, 1, ShotColor::white, 7, CounterStyle::decimal));
    package.document.globals.background =
        ShotBackground{"macOS/wall.jpg", ShotBackground::Kind::image, {}, "wall.jpg", wallpaper, {}};
    package.write();
    const auto reopened = ShotPackage::open(path()).package;
    EXPECT_EQ(reopened.document, package.document);
    EXPECT_EQ(reopened.data(wallpaper), "jpeg bytes");
    EXPECT_EQ(reopened.image(picture)->size(), QSize(4, 4));
    EXPECT_EQ(entries(path() / "files").size(), 3u);

    // Dropping the background and the image object sweeps their files on the next write.
    package.document.globals.background.reset();
    package.document.objects.erase(package.document.objects.begin());
    package.write();
    EXPECT_EQ(entries(path() / "files"), (std::set<std::string>{package.document.mainImage.name}));
}

TEST_F(ShotPackageTest, WriteSweepsStrayFilesButNotPreviews) {
    auto package = make();
    const fs::path files = path() / "files";
    std::ofstream(files / "stray.png") << "x";
    std::ofstream(files / ".hidden") << "x";
    fs::create_directories(files / "folder" / "inner");
    std::ofstream(path() / "previews" / "keep.txt") << "x";
    package.addFile("never referenced", "bin", 1);
    package.write();
    EXPECT_EQ(entries(files), (std::set<std::string>{package.document.mainImage.name}));
    EXPECT_TRUE(fs::exists(path() / "previews" / "keep.txt"));
}

TEST_F(ShotPackageTest, PreviewAndThumbnail) {
    auto package = make();
    QImage wide(1000, 10, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    package.write(wide);
    EXPECT_EQ(QImage(QString::fromStdString(package.previewPath().string())).size(), QSize(1000, 10));
    EXPECT_EQ(QImage(QString::fromStdString(package.thumbnailPath().string())).size(), QSize(256, 3));
    EXPECT_EQ(package.previewPath(), path() / "previews" / "preview.png");

    QImage line(1000, 1, QImage::Format_ARGB32);
    line.fill(Qt::blue);
    package.write(line);
    EXPECT_EQ(QImage(QString::fromStdString(package.thumbnailPath().string())).size(), QSize(256, 1));

    // A write without a preview leaves the stored ones alone.
    package.write();
    EXPECT_EQ(QImage(QString::fromStdString(package.previewPath().string())).size(), QSize(1000, 1));
    EXPECT_EQ(caseOf([&] { package.write(QImage()); }), Case::fileWrapperWrite);
    EXPECT_FALSE(ShotPackage::scaled(QImage(), 256));
}

TEST_F(ShotPackageTest, MetadataRules) {
    make();
    const fs::path meta = path() / "meta.json";
    const auto metaText = testing::readFile(meta);
    EXPECT_EQ(metaText.find("\"appBuild\""), std::string::npos);
    EXPECT_EQ(metaText.rfind(R"({"appVersion":")", 0), 0u) << metaText;
    EXPECT_NE(metaText.find(R"("documentFormatVersion":1,"systemVersion":")"), std::string::npos) << metaText;

    struct MetaCase {
        const char* content;
        std::int64_t version;
        bool newer;
    };
    for (const auto& [content, version, newer] : std::initializer_list<MetaCase>{
             {"{}", 1, false},
             {"not json", 1, false},
             {R"({"documentFormatVersion": 2})", 2, true},
             {R"({"documentFormatVersion": 3, "appVersion": 5})", 1, false},
             {R"({"documentFormatVersion": 1, "appVersion": "9.9", "appBuild": null})", 1, false}}) {
        std::ofstream(meta, std::ios::trunc) << content;
        const auto opened = ShotPackage::open(path());
        EXPECT_EQ(opened.package.meta.documentFormatVersion, version) << content;
        EXPECT_EQ(opened.isNewerVersion, newer) << content;
    }
    std::ofstream(meta, std::ios::trunc) << R"({"documentFormatVersion": 2, "appVersion": "99"})";
    auto opened = ShotPackage::open(path());
    EXPECT_EQ(opened.package.meta.appVersion, "99");
    opened.package.write();
    EXPECT_EQ(ShotPackage::open(path()).package.meta, ShotMeta::current());

    EXPECT_EQ(ShotMeta::systemVersionFromRelease("6.1.0-18-amd64"), "6.1.0");
    EXPECT_EQ(ShotMeta::systemVersionFromRelease("15.1"), "15.1.0");
    EXPECT_EQ(ShotMeta::systemVersionFromRelease("unknown"), "0.0.0");
}

TEST_F(ShotPackageTest, DamagedPackagesReportTheirError) {
    ShotFileReference mainImage;
    struct DamageCase {
        const char* name;
        std::function<void()> damage;
        Case expected;
    };
    const std::vector<DamageCase> cases{
        {"meta.json missing", [&] { fs::remove(path() / "meta.json"); }, Case::fileWrapperRead},
        {"document.json missing", [&] { fs::remove(path() / "document.json"); }, Case::fileWrapperRead},
        {"document.json a folder",
         [&] {
             fs::remove(path() / "document.json");
             fs::create_directory(path() / "document.json");
         },
         Case::fileWrapperRead},
        {"document.json truncated",
         [&] {
             const auto text = testing::readFile(path() / "document.json");
             std::ofstream(path() / "document.json", std::ios::trunc) << text.substr(0, text.size() / 2);
         },
         Case::fileWrapperRead},
        {"files missing", [&] { fs::remove_all(path() / "files"); }, Case::fileWrapperRead},
        {"main image missing", [&] { fs::remove(path() / "files" / mainImage.name); }, Case::imageObjectNotFound},
    };
    for (const auto& [name, damage, expected] : cases) {
        fs::remove_all(path());
        mainImage = make().document.mainImage;
        damage();
        EXPECT_EQ(caseOf([&] { ShotPackage::open(path()); }), expected) << name;
    }
}

TEST_F(ShotPackageTest, FileReferencesStayInsideTheFilesFolder) {
    auto package = make();
    std::ofstream(folder / "secret.txt") << "secret";
    fs::create_symlink(folder / "secret.txt", path() / "files" / "escape.png");
    fs::create_symlink(package.document.mainImage.name, path() / "files" / "alias.png");

    for (const char* name : {"../secret.txt", "/etc/passwd", "a/b.png", "..", ".", "", "escape.png"}) {
        const ShotFileReference reference{name, 1};
        EXPECT_EQ(caseOf([&] { package.data(reference); }), Case::fileReferenceOutsidePackage) << name;
        EXPECT_EQ(caseOf([&] { package.filePath(reference); }), Case::fileReferenceOutsidePackage) << name;
        EXPECT_FALSE(package.image(reference)) << name;
    }
    EXPECT_EQ(package.data({"alias.png", 1}), package.data(package.document.mainImage));
    EXPECT_EQ(caseOf([&] { package.addFile("x", "png/../../evil", 1); }), Case::fileReferenceOutsidePackage);
    EXPECT_FALSE(fs::exists(folder / "evil"));

    // A document sent by someone else whose main image names a file outside the package does not open.
    const auto original = testing::readFile(path() / "document.json");
    std::string hostile = original;
    hostile.replace(hostile.find(package.document.mainImage.name), package.document.mainImage.name.size(),
                    "..\\/..\\/secret.txt");
    std::ofstream(path() / "document.json", std::ios::trunc) << hostile;
    EXPECT_EQ(caseOf([&] { ShotPackage::open(path()); }), Case::fileReferenceOutsidePackage);
    std::ofstream(path() / "document.json", std::ios::trunc) << original;
    EXPECT_NO_THROW(ShotPackage::open(path()));
}

TEST_F(ShotPackageTest, AFilesFolderThatIsALinkIsOutsideThePackage) {
    auto package = make();
    const fs::path elsewhere = folder / "elsewhere";
    fs::rename(path() / "files", elsewhere);
    std::ofstream(elsewhere / "keep.txt") << "someone else's";
    fs::create_directory_symlink(elsewhere, path() / "files");

    EXPECT_EQ(caseOf([&] { ShotPackage::open(path()); }), Case::fileReferenceOutsidePackage);
    EXPECT_EQ(caseOf([&] { package.data(package.document.mainImage); }), Case::fileReferenceOutsidePackage);
    EXPECT_EQ(caseOf([&] { package.addFile("x", "png", 1); }), Case::fileReferenceOutsidePackage);
    package.write();
    EXPECT_TRUE(fs::exists(elsewhere / "keep.txt"));
}

TEST_F(ShotPackageTest, PreviewsAreWrittenOnlyInsideThePackage) {
    auto package = make();
    QImage image(300, 30, QImage::Format_ARGB32);
    image.fill(Qt::green);
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directory(elsewhere);
    std::ofstream(elsewhere / "preview.png") << "someone else's";
    fs::remove_all(path() / "previews");
    fs::create_directory_symlink(elsewhere, path() / "previews");
    EXPECT_EQ(caseOf([&] { package.write(image); }), Case::fileReferenceOutsidePackage);
    EXPECT_EQ(testing::readFile(elsewhere / "preview.png"), "someone else's");
    EXPECT_EQ(entries(elsewhere), (std::set<std::string>{"preview.png"}));
    EXPECT_TRUE(fs::is_symlink(path() / "previews")) << "the link itself is left alone";

    // A file in the folder's place gives way to a real folder.
    fs::remove(path() / "previews");
    std::ofstream(path() / "previews") << "not a folder";
    package.write(image);
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(path() / "previews")));
    EXPECT_EQ(QImage(QString::fromStdString(package.previewPath().string())).size(), QSize(300, 30));
    EXPECT_EQ(entries(path() / "previews"), (std::set<std::string>{"preview.png", "thumbnail.png"}));
}

TEST_F(ShotPackageTest, FailedWriteKeepsTheStoredDocument) {
    auto package = make();
    package.document.objects.push_back(ShotObject::redact({0, 0}, {5, 5}));
    package.write();
    const auto stored = testing::readFile(path() / "document.json");
    package.document.objects[0].endPoint = Point{std::nan(""), 1};
    EXPECT_EQ(caseOf([&] { package.write(); }), Case::propertyNotEncodable);
    EXPECT_EQ(testing::readFile(path() / "document.json"), stored);
    EXPECT_EQ(entries(path()), (std::set<std::string>{"document.json", "files", "meta.json", "previews"}));
}

TEST_F(ShotPackageTest, FilesOfALaterFormatSurviveTheSweep) {
    auto package = make();
    const auto sticker = package.addFile("sticker", "png", 1);
    auto json = JSONTree::parse(package.document.encodedJSON());
    json["objects"].push_back(JSONTree::parse(R"({"type":"sticker","properties":{"image":{"name":")" + sticker.name +
                                              R"(","fileType":1}}})"));
    std::ofstream(path() / "document.json", std::ios::trunc) << JSONTree::data(json, false);
    auto reopened = ShotPackage::open(path()).package;
    EXPECT_TRUE(reopened.document.objects.empty());
    reopened.write();
    EXPECT_TRUE(fs::exists(path() / "files" / sticker.name));
    EXPECT_NE(testing::readFile(path() / "document.json").find("sticker"), std::string::npos);
}

TEST(ShotPackageError, CasesAndMessages) {
    EXPECT_EQ(ShotPackageError::caseFromRawValue(6), Case::propertyNotEncodable);
    EXPECT_EQ(ShotPackageError::caseFromRawValue(-1), std::nullopt);
    EXPECT_EQ(ShotPackageError::caseFromRawValue(10), std::nullopt);
    EXPECT_STREQ(ShotPackageError(Case::fileWrapperRead).what(), "File Wrapper read error.");
    EXPECT_EQ(ShotPackageError(Case::propertyNotEncodable).code(), 6);
}

}  // namespace
}  // namespace tavrin
