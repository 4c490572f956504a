#include <gtest/gtest.h>

#include <fstream>

#include <QSettings>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Screenshot/MediaStore.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

system_clock::time_point day(int n, int extraSeconds = 0) {
    return system_clock::time_point(hours(24 * n) + seconds(extraSeconds)) + years(40);
}

// A media root and a real INI settings file in a fresh folder.
struct StoreFixture {
    testing::TemporaryDirectory folder;
    QSettings settings{QString::fromStdString((folder / "settings.ini").string()), QSettings::IniFormat};
    MediaStore store{folder / "media", settings};

    HistoryEntry capture(int createdOnDay, bool withProject = false) {
        const fs::path media = store.newFolder();
        HistoryEntry entry;
        entry.url = media / "Shot.png";
        std::ofstream(entry.url) << "png";
        if (withProject) {
            entry.projectURL = media / "Shot.tavrinshot";
            fs::create_directory(*entry.projectURL);
        }
        entry.creationDate = day(createdOnDay);
        return entry;
    }
    std::string storedText() { return settings.value(MediaStore::historyKey).toByteArray().toStdString(); }
};

TEST(HistoryEntry, EncodesOnlyPresentFields) {
    HistoryEntry entry;
    entry.id = QUuid("{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}");
    entry.url = "/home/me/My Shots/a.png";
    entry.creationDate = system_clock::time_point(seconds(978307200 + 90));
    const JSONTree tree = entry.encode();
    ASSERT_TRUE(tree.objectIf());
    EXPECT_EQ(tree.objectIf()->size(), 3u);
    EXPECT_EQ(*tree.find("id")->stringIf(), "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
    EXPECT_EQ(*tree.find("url")->stringIf(), "file:///home/me/My%20Shots/a.png");
    EXPECT_EQ(tree.find("creationDate")->number(), 90.0);

    entry.appMetadata = HistoryEntry::AppMetadata{std::nullopt, std::string("Files"), std::nullopt};
    entry.isWindowShot = true;
    entry.projectURL = "/tmp/x.tavrinshot";
    const JSONTree full = entry.encode();
    EXPECT_EQ(JSONTree::data(*full.find("appMetadata"), false), R"({"app":"Files"})");
    EXPECT_EQ(HistoryEntry::decode(full), entry);
    EXPECT_EQ(
        HistoryEntry::decode(
            JSONTree::parse(
                R"({"id":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0","url":"file:///a.png","creationDate":1,"projectURL":null,"appMetadata":null})"))
            .url,
        fs::path("/a.png"));
    EXPECT_THROW(
        HistoryEntry::decode(JSONTree::parse(R"({"id":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0","creationDate":1})")),
        std::exception);
}

TEST(MediaStore, AddsUpdatesRemovesAndDeletes) {
    StoreFixture f;
    auto first = f.capture(1, true);
    const auto second = f.capture(2);
    f.store.add(first);
    f.store.add(second);
    EXPECT_EQ(f.store.history(), (std::vector<HistoryEntry>{first, second}));

    first.isWindowShot = true;
    f.store.update(first);
    EXPECT_EQ(f.store.entry(first.id), first);
    HistoryEntry stranger;
    stranger.url = "/nowhere.png";
    f.store.update(stranger);
    EXPECT_EQ(f.store.history().size(), 2u);

    // Image and package share one media folder: removed once, the second attempt finds nothing.
    const fs::path folder = first.url.parent_path();
    f.store.deleteEntry(first);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(f.store.history(), (std::vector<HistoryEntry>{second}));

    f.store.remove(second.id);
    EXPECT_TRUE(f.store.history().empty());
    EXPECT_TRUE(fs::exists(second.url)) << "removing the line leaves the files";
}

TEST(MediaStore, RemovesOnlyMediaFoldersDirectlyInTheRoot) {
    StoreFixture f;
    const fs::path nested = f.folder / "media" / "other" / "media_abcdefghij";
    const fs::path outside = f.folder / "media_abcdefghij";
    const fs::path plain = f.folder / "media" / "Shots";
    for (const fs::path& folder : {nested, outside, plain}) {
        fs::create_directories(folder);
        HistoryEntry entry;
        entry.url = folder / "a.png";
        f.store.deleteEntry(entry);
        EXPECT_TRUE(fs::exists(folder)) << folder;
    }
    HistoryEntry dotted;
    const fs::path media = f.store.newFolder();
    dotted.url = media / "sub" / ".." / "a.png";
    f.store.deleteEntry(dotted);
    EXPECT_FALSE(fs::exists(media));
}

TEST(MediaStore, PrunesByRetention) {
    StoreFixture f;
    const auto old = f.capture(2);
    const auto borderline = f.capture(3);
    auto fresh = f.capture(3);
    fresh.creationDate = day(3, 1);
    for (const auto& entry : {old, borderline, fresh}) {
        f.store.add(entry);
    }
    f.store.prune(day(10), 4);
    f.store.prune(day(10), 9);
    EXPECT_EQ(f.store.history().size(), 3u);

    // Seven days before day 10 is day 3: that exact moment stays.
    f.store.prune(day(10), 2);
    EXPECT_EQ(f.store.history(), (std::vector<HistoryEntry>{borderline, fresh}));
    EXPECT_FALSE(fs::exists(old.url.parent_path()));
    EXPECT_TRUE(fs::exists(fresh.url));

    f.store.prune(day(10), -1);
    EXPECT_TRUE(f.store.history().empty());
    EXPECT_EQ(f.storedText(), "[]");

    StoreFixture empty;
    empty.store.prune(day(10), 0);
    EXPECT_EQ(empty.storedText(), "[]");
}

TEST(MediaStore, AnUnreadableEntryIsKeptAsItWas) {
    StoreFixture f;
    const std::string broken = R"({"id":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0","creationDate":5})";
    f.settings.setValue(MediaStore::historyKey, QByteArray::fromStdString("[" + broken + "]"));
    EXPECT_TRUE(f.store.history().empty());
    const auto entry = f.capture(1);
    f.store.add(entry);
    EXPECT_EQ(f.store.history(), (std::vector<HistoryEntry>{entry}));
    const JSONTree stored = JSONTree::parse(f.storedText());
    ASSERT_EQ(stored.arrayIf()->size(), 2u);
    EXPECT_EQ(stored.arrayIf()->front(), JSONTree::parse(broken));
    f.store.prune(day(100), 0);
    EXPECT_EQ(JSONTree::parse(f.storedText()), JSONTree::parse("[" + broken + "]"));
}

TEST(MediaStore, AValueThatIsNoArrayIsSetAside) {
    StoreFixture f;
    f.settings.setValue(MediaStore::historyKey, QByteArray("{\"not\": \"a list\"}"));
    EXPECT_TRUE(f.store.history().empty());
    f.store.add(f.capture(1));
    EXPECT_EQ(f.settings.value(MediaStore::unreadableKey).toByteArray(), QByteArray("{\"not\": \"a list\"}"));
    EXPECT_EQ(f.store.history().size(), 1u);

    // Written through the INI file and read back by a fresh settings object.
    f.settings.sync();
    QSettings reread(QString::fromStdString((f.folder / "settings.ini").string()), QSettings::IniFormat);
    MediaStore again(f.folder / "media", reread);
    EXPECT_EQ(again.history().size(), 1u);
}

TEST(MediaStore, NewFoldersAreNamedAtRandom) {
    StoreFixture f;
    const fs::path one = f.store.newFolder();
    const fs::path two = f.store.newFolder();
    EXPECT_NE(one, two);
    EXPECT_EQ(one.parent_path(), f.folder / "media");
    EXPECT_EQ(one.filename().string().size(), 16u);
    EXPECT_EQ(one.filename().string().rfind("media_", 0), 0u);
    EXPECT_TRUE(fs::is_directory(one));
}

}  // namespace
}  // namespace tavrin
