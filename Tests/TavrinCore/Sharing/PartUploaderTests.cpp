#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "ShareServiceTest.h"
#include "Support/MovieBuilder.h"
#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Sharing/LinkThumbnailCache.h"
#include "TavrinCore/Sharing/PartUploader.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::ShareServiceTest;

class PartUploaderTest : public ShareServiceTest {
protected:
    void SetUp() override {
        ShareServiceTest::SetUp();
        link = client.createLink("Streamed", 3000);
    }

    // An uploader for the test's link whose start step only remembers the head it was given.
    std::shared_ptr<PartUploader> uploader(std::int64_t partSize, std::int64_t maxBytes = ShareLimits::maxBytes,
                                           std::vector<std::chrono::milliseconds> delays = {50ms, 150ms, 450ms}) {
        return PartUploader::make(
            client, link.id, link.deleteToken, partSize, 4, std::move(delays),
            [this](const std::string& head, std::stop_token) {
                std::lock_guard lock(mutex);
                heads.push_back(head);
            },
            [this](std::int64_t uploaded, std::int64_t written) {
                std::lock_guard lock(mutex);
                progress.emplace_back(uploaded, written);
            },
            maxBytes);
    }

    // The sizes of the parts the service holds, by number.
    std::vector<std::int64_t> storedPartSizes() {
        std::vector<std::int64_t> sizes;
        const JSONTree stored = *service().link(link.id);
        for (int n = 1;; ++n) {
            const JSONTree* part = stored.find("parts")->find(std::to_string(n));
            if (part == nullptr) {
                return sizes;
            }
            sizes.push_back(*part->find("size")->integerIf());
        }
    }

    std::size_t partPuts(std::int64_t number) {
        std::size_t count = 0;
        for (const JSONTree& request : requests("PUT", "/upload/")) {
            count += request.find("partNumber")->integerIf() && *request.find("partNumber")->integerIf() == number;
        }
        return count;
    }

    const ShareClient client = keyClient();
    CreatedLink link;
    std::mutex mutex;
    std::vector<std::string> heads;
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
};

TEST_F(PartUploaderTest, StreamsAnExportsSegmentsWhileTheyAreWrittenAndFinalizes) {
    auto spec = testing::pictureSpec(90, 3);
    spec.width = 320;
    spec.height = 240;
    constexpr std::int64_t partSize = 2048;
    const auto sink = PartUploader::make(
        client, link.id, link.deleteToken, partSize, PartUploader::maxBufferedParts, PartUploader::retryDelays(),
        PartUploader::linkStart(client, link, 320, 240, 3000), [this](std::int64_t uploaded, std::int64_t written) {
            std::lock_guard lock(mutex);
            progress.emplace_back(uploaded, written);
        });
    std::string stream;
    int segments = 0;
    testing::writeFragmentedMovie(spec, 0.5, [&](const testing::MovieFragment& fragment) {
        sink->write(fragment.bytes, fragment.isInitialization);
        stream += fragment.bytes;
        ++segments;
    });
    ASSERT_GE(segments, 4);
    const std::vector<UploadedPart> parts = sink->finish();
    const auto expectedParts = (static_cast<std::int64_t>(stream.size()) + partSize - 1) / partSize;
    ASSERT_GE(expectedParts, 3);
    ASSERT_EQ(static_cast<std::int64_t>(parts.size()), expectedParts);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i].partNumber, static_cast<std::int64_t>(i + 1));
    }
    EXPECT_EQ(progress.back(), std::make_pair(static_cast<std::int64_t>(stream.size()),
                                              static_cast<std::int64_t>(stream.size())));
    EXPECT_EQ(*requests("POST", "/uploads").at(0).find("body")->find("streaming"), JSONTree(true));

    EXPECT_EQ(client.finalize(link.id, link.deleteToken, parts, std::nullopt), link.url);
    const JSONTree stored = *service().link(link.id);
    EXPECT_EQ(*stored.find("state"), JSONTree("ready"));
    EXPECT_EQ(*stored.find("streaming"), JSONTree(true));
    EXPECT_EQ(*stored.find("mediaSHA256"), JSONTree(testing::sha256Hex(stream))) << "the stream arrives whole";
    EXPECT_EQ(*stored.find("stored")->find("thumbnail")->find("contentType"), JSONTree("image/jpeg"));

    // The thumbnail made of the head is the movie's first picture, served beside the link.
    const auto [jpeg, status] = LinkThumbnailCache::httpFetch(link.url + "/thumbnail.jpg");
    ASSERT_EQ(status, 200);
    const auto thumbnail = LinkThumbnailCache::decode(jpeg, 1080);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), QSize(320, 240));
    EXPECT_EQ(testing::frameIndexFromPixels(320, 240, [&](int x, int y) { return qGray(thumbnail->pixel(x, y)); }), 3);
}

TEST_F(PartUploaderTest, CutsWholePartsWhileWritingAndSendsTheRestLast) {
    const auto sink = uploader(16 * 1024);
    const std::string initialization(1000, 'i');
    sink->write(initialization, true);
    std::string first(1024, 'm');
    sink->write(first, false);
    for (int i = 1; i < 40; ++i) {
        sink->write(std::string(1024, static_cast<char>('a' + i % 26)), false);
    }
    const auto parts = sink->finish();
    EXPECT_EQ(parts.size(), 3u);
    EXPECT_EQ(storedPartSizes(), (std::vector<std::int64_t>{16384, 16384, 40 * 1024 + 1000 - 32768}));
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0], initialization + first) << "the head is the initialization and the first media segment";
    EXPECT_EQ(progress.back(), std::make_pair(std::int64_t{41960}, std::int64_t{41960}));
    const auto partsRequests = requests("POST", "/parts");
    ASSERT_EQ(partsRequests.size(), 3u);
    for (const JSONTree& request : partsRequests) {
        const JSONTree& body = *request.find("body");
        const std::int64_t number = *body.find("partNumbers")->arrayIf()->at(0).integerIf();
        EXPECT_EQ(*body.find("sentBytes"), JSONTree((number - 1) * 16384));
    }
}

TEST_F(PartUploaderTest, AStreamOfWholePartsGetsNoEmptyLastPart) {
    const auto sink = uploader(16 * 1024);
    sink->write(std::string(16 * 1024, 'i'), true);
    sink->write(std::string(16 * 1024, 'm'), false);
    EXPECT_EQ(sink->finish().size(), 2u);
    EXPECT_EQ(storedPartSizes(), (std::vector<std::int64_t>{16384, 16384}));
}

TEST_F(PartUploaderTest, AnInitializationSegmentAloneStartsAtFinish) {
    const auto sink = uploader(16 * 1024);
    sink->write("init", true);
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(heads.empty()) << "nothing starts before a media segment or finish";
    EXPECT_EQ(sink->finish().size(), 1u);
    EXPECT_EQ(heads, std::vector<std::string>{"init"});
}

TEST_F(PartUploaderTest, FinishWithNothingWrittenFails) {
    const auto sink = uploader(1024);
    try {
        sink->finish();
        FAIL() << "nothing was written";
    } catch (const StudioError& error) {
        EXPECT_EQ(error.errorCase(), StudioError::Case::render);
        EXPECT_STREQ(error.what(), "Render failed: nothing was exported");
    }
}

TEST_F(PartUploaderTest, RefusesToGoPastTheLimitFromThenOn) {
    const auto sink = uploader(64, 100);
    sink->write(std::string(60, 'a'), true);
    sink->write(std::string(40, 'b'), false);
    EXPECT_EQ(shareError([&] { sink->write("c", false); }), ShareError::tooLarge());
    EXPECT_EQ(shareError([&] { sink->write("", false); }), ShareError::tooLarge());
    EXPECT_EQ(shareError([&] { sink->finish(); }), ShareError::tooLarge());
    EXPECT_EQ(ShareError::tooLarge().errorDescription(), "The video is larger than 3 GB.");
    sink->abort();
    EXPECT_FALSE(client.exists(link.id)) << "abort deletes the link";
}

TEST_F(PartUploaderTest, AWriterWaitsForRoomAndCancelEndsTheWait) {
    fault(R"({"method":"PUT","slot":"part","delayMs":3000,"times":20})");
    const auto sink = uploader(1000);
    sink->write(std::string(1000, 'i'), true);
    sink->write(std::string(3000, 'm'), false);
    std::atomic<bool> returned = false;
    std::exception_ptr failure;
    std::thread writer([&] {
        try {
            sink->write(std::string(1000, 'n'), false);
        } catch (...) {
            failure = std::current_exception();
        }
        returned = true;
    });
    std::this_thread::sleep_for(400ms);
    EXPECT_FALSE(returned) << "four parts are queued or uploading: the fifth waits";
    const auto cancelled = std::chrono::steady_clock::now();
    sink->cancel();
    writer.join();
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, 1s);
    ASSERT_TRUE(failure);
    EXPECT_THROW(std::rethrow_exception(failure), ShareCancelled);
    EXPECT_THROW(sink->finish(), ShareCancelled);

    const auto aborted = std::chrono::steady_clock::now();
    sink->abort();
    sink->abort();
    EXPECT_LT(std::chrono::steady_clock::now() - aborted, 2500ms) << "abort stops the uploads under way";
    EXPECT_EQ(requests("DELETE", "/api/links/").size(), 1u) << "one deletion for two aborts";
}

TEST_F(PartUploaderTest, RetriesAPartAfterTheDelaysAndGivesUpAfterTheLast) {
    fault(R"({"method":"PUT","slot":"part","partNumber":1,"status":503,"times":3})");
    const auto sink = uploader(1000);
    sink->write(std::string(1000, 'i'), true);
    sink->write(std::string(500, 'm'), false);
    EXPECT_EQ(sink->finish().size(), 2u);
    EXPECT_EQ(partPuts(1), 4u);
    std::vector<double> times;
    for (const JSONTree& request : requests("PUT", "/upload/")) {
        if (*request.find("partNumber")->integerIf() == 1) {
            times.push_back(*request.find("time")->number());
        }
    }
    EXPECT_GE(times[1] - times[0], 0.045);
    EXPECT_GE(times[2] - times[1], 0.145);
    EXPECT_GE(times[3] - times[2], 0.445);
    // The part's progress went back to zero before each new try.
    bool dropped = false;
    for (std::size_t i = 1; i < progress.size(); ++i) {
        dropped = dropped || progress[i].first < progress[i - 1].first;
    }
    EXPECT_TRUE(dropped);

    link = client.createLink("Again", 1);
    fault(R"({"method":"PUT","slot":"part","partNumber":1,"status":503,"times":4})");
    const auto failing = uploader(1000);
    failing->write(std::string(1000, 'i'), true);
    failing->write(std::string(10, 'm'), false);
    EXPECT_EQ(shareError([&] { failing->finish(); }), ShareError::server(503));
    failing->abort();
}

TEST_F(PartUploaderTest, PassingFailuresAreRetriedAndRefusalsAreNot) {
    struct Case {
        const char* fault;
        std::optional<ShareError> failure;
        std::size_t partsRequests;
    };
    const Case table[] = {
        // A part address where nothing listens: the network fails.
        {R"({"method":"POST","path":"/parts$","status":200,"json":{"parts":[{"partNumber":1,"url":"http://127.0.0.1:9/u"}]}})",
         std::nullopt, 2},
        {R"({"method":"POST","path":"/parts$","status":503,"json":{"code":"email_unavailable"}})", std::nullopt, 2},
        {R"({"method":"PUT","slot":"part","partNumber":1,"status":403})", ShareError::uploadExpired(), 1},
        {R"({"method":"POST","path":"/parts$","status":200,"json":{"parts":[]}})", ShareError::server(200), 1},
        {R"({"method":"POST","path":"/parts$","status":413,"json":{}})", ShareError::tooLarge(), 1},
    };
    for (const Case& entry : table) {
        service().reset();
        configure(R"({"apiKeys": ["test-key"], "requireEmail": false})");
        link = client.createLink("Case", 1);
        fault(entry.fault);
        const auto sink = uploader(1000);
        sink->write(std::string(1000, 'i'), true);
        if (entry.failure) {
            EXPECT_EQ(shareError([&] { sink->finish(); }), *entry.failure) << entry.fault;
        } else {
            EXPECT_EQ(sink->finish().size(), 1u) << entry.fault;
        }
        EXPECT_EQ(requests("POST", "/parts").size(), entry.partsRequests) << entry.fault;
        sink->abort();
    }
}

TEST_F(PartUploaderTest, AbortWithoutADriverStillDeletesTheLinkOnce) {
    const auto sink = uploader(1000);
    sink->abort();
    sink->abort();
    EXPECT_EQ(requests("DELETE", "/api/links/").size(), 1u);
    EXPECT_FALSE(client.exists(link.id));
    EXPECT_THROW(sink->write("late", true), ShareCancelled);
}

TEST_F(PartUploaderTest, AFailedStartStepReachesTheWriterAndFinish) {
    const auto sink = PartUploader::make(
        client, link.id, link.deleteToken, 1000, 4, {},
        [](const std::string&, std::stop_token) { throw ShareError::offline(); }, {});
    sink->write(std::string(10, 'i'), true);
    sink->write(std::string(10, 'm'), false);
    EXPECT_EQ(shareError([&] { sink->finish(); }), ShareError::offline());
    EXPECT_EQ(shareError([&] { sink->write("x", false); }), ShareError::offline());
    sink->abort();
}

}  // namespace
}  // namespace tavrin
