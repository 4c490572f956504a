#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Support/ImageBytes.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Platform/FileSystem.h"
#include "TavrinCore/Sharing/LinkThumbnailCache.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::TemporaryDirectory;

std::string jpegOf(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return testing::encodedImage(image, "jpeg");
}

// A download step that counts its calls and answers as told.
struct FakeFetch {
    std::atomic<int> calls = 0;
    std::string body = jpegOf(320, 180);
    long status = 200;
    std::chrono::milliseconds delay{0};
    std::string lastURL;

    LinkThumbnailCache::Fetch function() {
        return [this](const std::string& url) {
            ++calls;
            lastURL = url;
            std::this_thread::sleep_for(delay);
            return std::make_pair(body, status);
        };
    }
};

const std::string id = "abcDEF123456";

TEST(LinkThumbnailCache, DownloadsOnceKeepsInMemoryAndOnDisk) {
    TemporaryDirectory folder;
    FakeFetch fetch;
    LinkThumbnailCache cache(folder / "LinkThumbnails", 160, fetch.function());
    const auto picture = cache.image(id, "https://s.test/l/" + id);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), QSize(284, 160)) << "the longest side is 320 × 160 ÷ 180 rounded";
    EXPECT_EQ(fetch.lastURL, "https://s.test/l/" + id + "/thumbnail.jpg");
    EXPECT_TRUE(cache.image(id, "https://s.test/l/" + id));
    EXPECT_EQ(fetch.calls, 1);

    LinkThumbnailCache later(folder / "LinkThumbnails", 160, fetch.function());
    EXPECT_EQ(later.image(id, "https://s.test/l/" + id + "/")->size(), QSize(284, 160)) << "read from disk";
    EXPECT_EQ(fetch.calls, 1);
}

TEST(LinkThumbnailCache, RefusesIdsThatAreNotTwelveLettersOrDigits) {
    TemporaryDirectory folder;
    FakeFetch fetch;
    LinkThumbnailCache cache(folder.path(), 160, fetch.function());
    for (const char* bad : {"abcDEF12345", "abcDEF1234567", "abcDEF-23456", "../../etc/pw"}) {
        EXPECT_FALSE(cache.image(bad, "https://s.test/l/x"));
        EXPECT_FALSE(cache.image(bad, "https://s.test/l/x"));
    }
    EXPECT_EQ(fetch.calls, 0);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(LinkThumbnailCache, ConcurrentRequestsShareOneDownload) {
    TemporaryDirectory folder;
    FakeFetch fetch;
    fetch.delay = 300ms;
    LinkThumbnailCache cache(folder.path(), 160, fetch.function());
    std::optional<QImage> first;
    std::optional<QImage> second;
    std::thread a([&] { first = cache.image(id, "https://s.test/l/x"); });
    std::this_thread::sleep_for(50ms);
    std::thread b([&] { second = cache.image(id, "https://s.test/l/x"); });
    a.join();
    b.join();
    EXPECT_EQ(fetch.calls, 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
}

TEST(LinkThumbnailCache, RemembersMissesUntilForgottenOrRemoved) {
    TemporaryDirectory folder;
    FakeFetch fetch;
    fetch.status = 404;
    LinkThumbnailCache cache(folder.path(), 160, fetch.function());
    EXPECT_FALSE(cache.image(id, "https://s.test/l/x"));
    EXPECT_FALSE(cache.image(id, "https://s.test/l/x"));
    EXPECT_EQ(fetch.calls, 1);
    fetch.status = 0;
    cache.forgetMisses();
    EXPECT_FALSE(cache.image(id, "https://s.test/l/x")) << "an answer that is not HTTP";
    EXPECT_EQ(fetch.calls, 2);
    fetch.status = 200;
    cache.forgetMisses();
    EXPECT_TRUE(cache.image(id, "https://s.test/l/x"));
    EXPECT_EQ(fetch.calls, 3);

    cache.remove(id);
    EXPECT_FALSE(std::filesystem::exists(folder / (id + ".jpg")));
    EXPECT_THROW(cache.remove(id), FileSystemError) << "no file left to delete";
    EXPECT_TRUE(cache.image(id, "https://s.test/l/x"));
    EXPECT_EQ(fetch.calls, 4);
}

TEST(LinkThumbnailCache, ReplacesACorruptDiskFile) {
    TemporaryDirectory folder;
    folder.write(id + ".jpg", "not a picture");
    FakeFetch fetch;
    LinkThumbnailCache cache(folder.path(), 160, fetch.function());
    EXPECT_TRUE(cache.image(id, "https://s.test/l/x"));
    EXPECT_EQ(fetch.calls, 1);
    EXPECT_TRUE(LinkThumbnailCache::decode(testing::readFile(folder / (id + ".jpg")), 160));
}

TEST(LinkThumbnailCache, DecodesToTheHeightWithoutEnlarging) {
    EXPECT_EQ(LinkThumbnailCache::decode(jpegOf(1920, 1080), 160)->size(), QSize(284, 160));
    EXPECT_EQ(LinkThumbnailCache::decode(jpegOf(1080, 1920), 160)->size(), QSize(90, 160));
    EXPECT_EQ(LinkThumbnailCache::decode(jpegOf(500, 500), 160)->size(), QSize(160, 160));
    EXPECT_EQ(LinkThumbnailCache::decode(jpegOf(100, 50), 160)->size(), QSize(100, 50));
    EXPECT_FALSE(LinkThumbnailCache::decode(std::nullopt, 160));
    EXPECT_FALSE(LinkThumbnailCache::decode(std::string("junk"), 160));
}

}  // namespace
}  // namespace tavrin
