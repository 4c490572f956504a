#include <gtest/gtest.h>

#include <mutex>

#include "ShareServiceTest.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Platform/FileSystem.h"

namespace tavrin {
namespace {

using testing::ShareServiceTest;

std::string md5Hex(std::string_view bytes) { return testing::digestHex(bytes, EVP_md5()); }

// Uploads to the storage addresses of a link made for each test.
class ShareUploadTest : public ShareServiceTest {
protected:
    void SetUp() override {
        ShareServiceTest::SetUp();
        link = client.createLink("Upload", 1000);
    }

    // A multi-part plan for a video of that many bytes, with parts of partSize.
    UploadParts plan(std::int64_t bytes, std::int64_t partSize) {
        configure(R"({"partSize": )" + std::to_string(partSize) + "}");
        const UploadURLs urls = client.requestUploads(link.id, link.deleteToken, 1, 1, 1, bytes, 1, {});
        thumbnailAddress = urls.thumbnailUploadUrl;
        if (!urls.videoParts) {
            ADD_FAILURE() << "no parts";
            return {};
        }
        return *urls.videoParts;
    }

    std::string singleAddress() { return *client.requestUploads(link.id, link.deleteToken, 1, 1, 1, 10, 1).videoUploadUrl; }

    std::vector<JSONTree> partUploads(std::int64_t number) {
        std::vector<JSONTree> found;
        for (JSONTree& request : requests("PUT", "/upload/")) {
            if (request.find("partNumber")->integerIf() && *request.find("partNumber")->integerIf() == number) {
                found.push_back(std::move(request));
            }
        }
        return found;
    }

    testing::TemporaryDirectory folder;
    const ShareClient client = keyClient();
    CreatedLink link;
    std::string thumbnailAddress;
};

TEST_F(ShareUploadTest, AWholeFileCarriesItsContentTypeAndNoServiceHeaders) {
    const std::string bytes(700 * 1024, 'v');
    const auto file = folder.write("movie.mp4", bytes);
    std::vector<double> progress;
    client.uploadFile(file, singleAddress(), "video/mp4", [&](double fraction) { progress.push_back(fraction); });
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    const JSONTree put = requests("PUT", "/upload/").at(0);
    EXPECT_EQ(header(put, "content-type"), "video/mp4");
    EXPECT_EQ(header(put, "content-length"), std::to_string(bytes.size()));
    for (const char* name : {"authorization", "x-tavrin-install", "accept", "x-delete-token", "expect"}) {
        EXPECT_FALSE(hasHeader(put, name)) << name;
    }
    EXPECT_EQ(*service().link(link.id)->find("stored")->find("video")->find("size"),
              JSONTree(static_cast<std::int64_t>(bytes.size())));
    EXPECT_THROW(client.uploadFile(folder / "missing.mp4", singleAddress(), "video/mp4", {}), FileSystemError);
}

TEST_F(ShareUploadTest, ABlockReportsProgressOnlyWhenAskedAndNeverOneAfterAFailure) {
    std::vector<double> progress;
    const auto report = [&](double fraction) { progress.push_back(fraction); };
    EXPECT_NO_THROW(client.uploadData("abc", singleAddress(), "image/png"));
    fault(R"({"method":"PUT","path":"^upload/","status":500})");
    EXPECT_EQ(shareError([&] { client.uploadData(std::string(1000, 'x'), singleAddress(), "image/png", report); }),
              ShareError::server(500));
    const auto failedReports = progress.size();
    client.uploadData(std::string(1000, 'x'), singleAddress(), "image/png", report);
    ASSERT_GT(progress.size(), failedReports);
    EXPECT_EQ(progress.back(), 1.0);
    EXPECT_LE(std::count(progress.begin(), progress.begin() + static_cast<std::ptrdiff_t>(failedReports), 1.0),
              std::count(progress.begin() + static_cast<std::ptrdiff_t>(failedReports), progress.end(), 1.0) - 1)
        << "the closing 1 comes only after a success";
}

TEST_F(ShareUploadTest, APartGivesItsETagExactly) {
    const std::string address = singleAddress();
    const std::string etag = client.putPart(std::make_shared<const std::string>("part"), address, {});
    EXPECT_EQ(etag, "\"" + md5Hex("part") + "\"") << "the storage's MD5 in quotes";
    fault(R"({"method":"PUT","path":"^upload/","status":200,"headers":{"etag":"W/\"weak\""}})");
    EXPECT_EQ(client.putPart(std::make_shared<const std::string>("part"), address, {}), "W/\"weak\"")
        << "the header name is matched without regard to case";
    fault(R"({"method":"PUT","path":"^upload/","omitETag":true})");
    EXPECT_EQ(shareError([&] { client.putPart(std::make_shared<const std::string>("part"), address, {}); }),
              ShareError::server(200));
}

TEST_F(ShareUploadTest, PartsAreCutByOffsetAndNumberedByTheirAddress) {
    const auto file = folder.write("ten.bin", "0123456789");
    const UploadParts parts = plan(10, 4);
    ASSERT_EQ(parts.urls.size(), 3u);
    const auto uploaded = client.uploadParts(file, parts, {});
    ASSERT_EQ(uploaded.size(), 3u);
    const JSONTree stored = *service().link(link.id);
    const std::int64_t sizes[] = {4, 4, 2};
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(uploaded[n - 1].partNumber, n);
        const JSONTree* part = stored.find("parts")->find(std::to_string(n));
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(*part->find("size"), JSONTree(sizes[n - 1]));
        EXPECT_EQ(*part->find("etag"), JSONTree(uploaded[n - 1].etag));
    }
    client.uploadData("thumbnail", thumbnailAddress, "image/jpeg");
    EXPECT_EQ(client.finalize(link.id, link.deleteToken, uploaded, std::nullopt), link.url);
    EXPECT_EQ(*service().link(link.id)->find("mediaSHA256"), JSONTree(testing::sha256Hex("0123456789")));
}

TEST_F(ShareUploadTest, AtMostFourPartsTravelAtOnceAndTheyComeBackInOrder) {
    const std::string bytes(6 * 1000, 'p');
    const auto file = folder.write("six.bin", bytes);
    const UploadParts parts = plan(6000, 1000);
    ASSERT_EQ(parts.urls.size(), 6u);
    // The third part is quick, so it ends first.
    for (const int slow : {1, 2, 4, 5}) {
        fault(R"({"method":"PUT","slot":"part","delayMs":2000,"partNumber":)" + std::to_string(slow) + "}");
    }
    const auto uploaded = client.uploadParts(file, parts, {});
    EXPECT_EQ(service().mostConcurrentUploads(), 4);
    std::vector<std::int64_t> numbers;
    for (const auto& part : uploaded) {
        numbers.push_back(part.partNumber);
    }
    EXPECT_EQ(numbers, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6}));
    const double first = *requests("PUT", "/upload/").front().find("time")->number();
    const double fifth = *partUploads(5).at(0).find("time")->number();
    const double sixth = *partUploads(6).at(0).find("time")->number();
    EXPECT_LT(fifth - first, 1.5) << "the fifth starts when the quick third ends";
    EXPECT_GE(sixth - first, 1.9) << "the sixth waits for one of the slow ones";
}

TEST_F(ShareUploadTest, APassingFailureIsTriedThreeTimesWithGrowingWaits) {
    const std::string bytes(3000, 'r');
    const auto file = folder.write("retry.bin", bytes);
    const UploadParts parts = plan(3000, 1000);
    fault(R"({"method":"PUT","slot":"part","partNumber":2,"status":503,"times":2})");
    std::mutex mutex;
    std::vector<double> progress;
    const auto uploaded = client.uploadParts(file, parts, [&](double fraction) {
        std::lock_guard lock(mutex);
        progress.push_back(fraction);
    });
    EXPECT_EQ(uploaded.size(), 3u);
    const auto tries = partUploads(2);
    ASSERT_EQ(tries.size(), 3u);
    const auto at = [&](int i) { return *tries[i].find("time")->number(); };
    EXPECT_GE(at(1) - at(0), 0.95);
    EXPECT_GE(at(2) - at(1), 1.95);
    EXPECT_EQ(progress.back(), 1.0);

    fault(R"({"method":"PUT","slot":"part","partNumber":1,"status":503,"times":3})");
    EXPECT_EQ(shareError([&] { client.uploadParts(file, plan(3000, 1000), {}); }), ShareError::server(503));
}

TEST_F(ShareUploadTest, RefusalsEndTheWholeUploadAtOnce) {
    const auto file = folder.write("stop.bin", std::string(2000, 's'));
    const std::pair<const char*, ShareError> table[] = {
        {R"("status":403)", ShareError::uploadExpired()},
        {R"("status":404)", ShareError::server(404)},
        {R"("omitETag":true)", ShareError::server(200)},
    };
    for (const auto& [answer, expected] : table) {
        service().reset();
        configure(R"({"apiKeys": ["test-key"], "requireEmail": false})");
        link = client.createLink("Upload", 1000);
        const UploadParts parts = plan(2000, 1000);
        fault(R"({"method":"PUT","slot":"part","partNumber":1,)" + std::string(answer) + "}");
        EXPECT_EQ(shareError([&] { client.uploadParts(file, parts, {}); }), expected) << answer;
        EXPECT_EQ(partUploads(1).size(), 1u) << answer << " is not retried";
    }
}

TEST_F(ShareUploadTest, ALostConnectionIsRetried) {
    const auto file = folder.write("lost.bin", std::string(2000, 'l'));
    const UploadParts parts = plan(2000, 1000);
    fault(R"({"method":"PUT","slot":"part","partNumber":2,"drop":true})");
    EXPECT_EQ(client.uploadParts(file, parts, {}).size(), 2u);
    EXPECT_GE(partUploads(2).size(), 2u) << "sent again, by the transfer library on a new connection or by a retry";
}

TEST_F(ShareUploadTest, APlanThatDoesNotCoverTheFileSendsNothing) {
    const auto file = folder.write("short.bin", std::string(2500, 'x'));
    UploadParts parts = plan(2500, 1000);
    parts.urls.pop_back();
    EXPECT_EQ(shareError([&] { client.uploadParts(file, parts, {}); }), ShareError::server(200));
    EXPECT_TRUE(requests("PUT", "/upload/").empty());

    const auto empty = folder.write("empty.bin", "");
    std::vector<double> progress;
    EXPECT_TRUE(client.uploadParts(empty, UploadParts{1000, {}}, [&](double f) { progress.push_back(f); }).empty());
    EXPECT_EQ(progress, std::vector<double>{1.0});
    EXPECT_THROW(client.uploadParts(folder / "missing.bin", parts, {}), FileSystemError);
}

}  // namespace
}  // namespace tavrin
