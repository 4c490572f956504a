#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Sharing/SharedLinkStore.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using testing::TemporaryDirectory;
using State = SharedLink::State;
using Kind = SharedLink::Kind;

const SharedLink::Date base = sys_days(year(2025) / 3 / 4) + hours(5);

SharedLink link(std::string id, seconds created, State state = State::ready, Kind kind = Kind::video) {
    SharedLink made;
    made.id = std::move(id);
    made.url = "https://s.test/l/" + made.id;
    made.title = "Title " + made.id;
    made.kind = kind;
    made.durationMs = kind == Kind::video ? 1500 : 0;
    made.contentHash = "hash-" + made.id;
    made.createdAt = base + created;
    made.deleteToken = "token-" + made.id;
    made.state = state;
    return made;
}

std::vector<std::string> ids(const SharedLinkStore& store) {
    std::vector<std::string> result;
    for (const auto& stored : store.links()) {
        result.push_back(stored.id);
    }
    return result;
}

TEST(SharedLink, ExpiryTexts) {
    const auto text = [](std::optional<duration<double>> left) {
        return SharedLink::expiryText(
            left ? std::optional(base + duration_cast<milliseconds>(*left)) : std::nullopt, base);
    };
    EXPECT_EQ(text(std::nullopt), std::nullopt);
    EXPECT_EQ(text(seconds(0)), "Expired");
    EXPECT_EQ(text(seconds(-5)), "Expired");
    EXPECT_EQ(text(seconds(1)), "Expires today");
    EXPECT_EQ(text(seconds(86'399)), "Expires today");
    EXPECT_EQ(text(seconds(86'400)), "Expires in 1 day");
    EXPECT_EQ(text(duration<double>(86'400.5)), "Expires in 2 days");
    EXPECT_EQ(text(seconds(3 * 86'400 + 1)), "Expires in 4 days");
}

TEST(SharedLinkStore, WritesAPrivateSortedFileAndReadsItBack) {
    TemporaryDirectory folder;
    const auto file = folder / "Tavrin" / "shared-links.json";
    SharedLinkStore store(file);
    EXPECT_TRUE(store.links().empty());
    EXPECT_FALSE(fs::exists(file)) << "nothing is written before the first change";

    int changes = 0;
    store.setOnChange([&] { ++changes; });
    auto first = link("a", seconds(10));
    first.expiresAt = base + hours(48);
    store.add(first);
    store.add(link("b", seconds(20)));
    store.add(link("c", seconds(0)));
    EXPECT_EQ(ids(store), (std::vector<std::string>{"b", "a", "c"})) << "newest first";
    store.forgetContent("b");
    EXPECT_EQ(changes, 4);

    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const JSONTree written = JSONTree::parse(testing::readFile(file));
    ASSERT_TRUE(written.isArray());
    const JSONTree& b = written.arrayIf()->at(0);
    EXPECT_EQ(b.find("contentHash"), nullptr) << "a forgotten hash is left out";
    EXPECT_EQ(b.find("expiresAt"), nullptr);
    EXPECT_EQ(*written.arrayIf()->at(1).find("expiresAt"), JSONTree("2025-03-06T05:00:00Z"));
    std::vector<std::string> keys;
    for (const auto& [key, value] : *written.arrayIf()->at(1).objectIf()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"contentHash", "createdAt", "deleteToken", "durationMs", "expiresAt", "id",
                                              "kind", "state", "title", "url"}));
    const std::string text = testing::readFile(file);
    std::size_t last = 0;
    for (const char* key : {"\"createdAt\"", "\"deleteToken\"", "\"durationMs\"", "\"id\"", "\"kind\"",
                            "\"state\"", "\"title\"", "\"url\""}) {
        const std::size_t at = text.find(key);
        EXPECT_GT(at, last) << key << " follows in the file too";
        last = at;
    }

    const SharedLinkStore reread(file);
    EXPECT_EQ(reread.links(), store.links());
    EXPECT_FALSE(reread.needsBackup());
}

TEST(SharedLinkStore, ChangesOnlyWhatTheyMustAndWriteOnlyWhenTheyMust) {
    TemporaryDirectory folder;
    const auto file = folder / "shared-links.json";
    SharedLinkStore store(file);
    store.add(link("a", seconds(0), State::uploading));
    store.add(link("b", seconds(5)));
    const auto written = fs::last_write_time(file);
    fs::last_write_time(file, written - hours(1));
    const auto marked = fs::last_write_time(file);

    store.setState("a", State::uploading);
    store.setState("missing", State::ready);
    store.forgetContent("missing");
    EXPECT_EQ(fs::last_write_time(file), marked) << "no change, no save";
    store.remove("missing");
    EXPECT_NE(fs::last_write_time(file), marked) << "remove saves even when nothing went";

    store.setState("a", State::ready);
    auto replaced = link("a", seconds(-100), State::deleteFailed);
    store.add(replaced);
    EXPECT_EQ(ids(store), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(store.links().back().state, State::deleteFailed);
}

TEST(SharedLinkStore, RemovesLinksADayAfterTheyExpired) {
    TemporaryDirectory folder;
    const auto file = folder / "shared-links.json";
    SharedLinkStore store(file);
    auto expiring = link("old", seconds(0));
    expiring.expiresAt = base;
    store.add(expiring);
    store.add(link("lasting", seconds(1)));
    auto far = link("far", seconds(2));
    far.expiresAt = sys_days(year(9999) / 12 / 31);
    store.add(far);
    store.removeExpired(base + hours(23));
    EXPECT_EQ(store.links().size(), 3u);
    store.removeExpired(base + hours(24));
    EXPECT_EQ(ids(store), (std::vector<std::string>{"far", "lasting"}));
    EXPECT_EQ(SharedLinkStore(file).links().front().expiresAt, far.expiresAt) << "a far date is read back as written";
}

TEST(SharedLinkStore, OffersOnlyReadyMatchingLinksWithMoreThanADayLeft) {
    TemporaryDirectory folder;
    SharedLinkStore store(folder / "shared-links.json");
    auto image = link("img", seconds(0), State::ready, Kind::image);
    image.contentHash = "same";
    image.expiresAt = base + seconds(86'400);
    store.add(image);
    EXPECT_EQ(store.readyImage("same", base), std::nullopt) << "exactly one day left";
    image.expiresAt = base + seconds(86'401);
    store.add(image);
    EXPECT_EQ(store.readyImage("same", base)->id, "img");
    EXPECT_EQ(store.readyVideo("same", base), std::nullopt) << "another kind";
    image.expiresAt.reset();
    store.add(image);
    EXPECT_TRUE(store.readyImage("same", base + hours(24 * 365)));

    auto newer = image;
    newer.id = "newer";
    newer.createdAt = base + seconds(50);
    store.add(newer);
    EXPECT_EQ(store.readyImage("same", base)->id, "newer") << "the newest wins";
    for (const State state : {State::uploading, State::deleteFailed}) {
        store.setState("newer", state);
        store.setState("img", state);
        EXPECT_EQ(store.readyImage("same", base), std::nullopt);
    }
    store.setState("img", State::ready);
    store.forgetContent("img");
    store.setState("newer", State::ready);
    store.forgetContent("newer");
    EXPECT_EQ(store.readyImage("same", base), std::nullopt);
}

TEST(SharedLinkStore, ReadsEachLinkOnItsOwnWithDefaults) {
    TemporaryDirectory folder;
    const auto file = folder.write("shared-links.json", R"([
        {"id":"a","url":"https://s.test/l/a","title":"A","createdAt":"2025-03-04T05:00:00Z","deleteToken":"t","state":"ready"}
    ])");
    const SharedLinkStore store(file);
    ASSERT_EQ(store.links().size(), 1u);
    EXPECT_EQ(store.links()[0].kind, Kind::video);
    EXPECT_EQ(store.links()[0].durationMs, 0);
    EXPECT_EQ(store.links()[0].createdAt, base);
    EXPECT_FALSE(store.needsBackup());

    const auto empty = folder.write("empty.json", "");
    EXPECT_FALSE(SharedLinkStore(empty).needsBackup()) << "an empty file is not damaged";
    const auto object = folder.write("object.json", "{}");
    EXPECT_TRUE(SharedLinkStore(object).needsBackup());
}

// A library that can't be read in full holds delete tokens: it is kept aside, never overwritten as if empty.
TEST(SharedLinkStore, KeepsADamagedFileAsideBeforeSavingAndNeverReplacesAnEarlierBackup) {
    TemporaryDirectory folder;
    const std::string damaged = R"([
        {"id":"a","url":"https://s.test/l/a","title":"A","createdAt":"2025-03-04T05:00:00Z","deleteToken":"t","state":"ready"},
        {"id":"b","url":"https://s.test/l/b","title":"B","createdAt":"2025-03-04T05:00:00Z","deleteToken":"u","state":"gone"}
    ])";
    const auto file = folder.write("shared-links.json", damaged);
    {
        SharedLinkStore store(file);
        EXPECT_TRUE(store.needsBackup());
        EXPECT_EQ(ids(store), std::vector<std::string>{"a"});
        store.add(link("c", seconds(1)));
        EXPECT_FALSE(store.needsBackup());
        EXPECT_EQ(testing::readFile(folder / "shared-links.json.bak"), damaged);
        EXPECT_EQ(store.lastBackup(), folder / "shared-links.json.bak");
        EXPECT_EQ(SharedLinkStore(file).links().size(), 2u);
    }
    // A second damaged library goes beside the first backup.
    folder.write("shared-links.json", "not json");
    {
        SharedLinkStore store(file);
        EXPECT_TRUE(store.needsBackup());
        store.remove("nothing");
        EXPECT_EQ(testing::readFile(folder / "shared-links.json.bak"), damaged);
        EXPECT_EQ(testing::readFile(folder / "shared-links.json.2.bak"), "not json");
        struct stat info {};
        ASSERT_EQ(::stat((folder / "shared-links.json.2.bak").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
}

TEST(SharedLinkStore, MovesAsideAFileItCannotReadAtAll) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "the superuser reads files whatever their mode";
    }
    TemporaryDirectory folder;
    const auto file = folder.write("shared-links.json", "[]");
    fs::permissions(file, fs::perms::none);
    SharedLinkStore store(file);
    EXPECT_TRUE(store.needsBackup());
    store.add(link("a", seconds(0)));
    EXPECT_TRUE(fs::exists(folder / "shared-links.json.bak"));
    fs::permissions(folder / "shared-links.json.bak", fs::perms::owner_read);
    EXPECT_EQ(testing::readFile(folder / "shared-links.json.bak"), "[]");
    EXPECT_EQ(SharedLinkStore(file).links().size(), 1u);
}

TEST(SharedLinkStore, AFolderInPlaceOfTheFileIsKeptAsideToo) {
    TemporaryDirectory folder;
    const auto file = folder / "shared-links.json";
    fs::create_directories(file / "inside");
    SharedLinkStore store(file);
    EXPECT_TRUE(store.needsBackup());
    store.add(link("a", seconds(0)));
    EXPECT_TRUE(fs::is_directory(folder / "shared-links.json.bak" / "inside"));
    EXPECT_EQ(SharedLinkStore(file).links().size(), 1u);
}

}  // namespace
}  // namespace tavrin
