#include <gtest/gtest.h>

#include <chrono>

#include "TavrinCore/Foundation/ISODate.h"
#include "TavrinCore/Foundation/JSONCoding.h"
#include "TavrinCore/Sharing/CreatedLink.h"
#include "TavrinCore/Sharing/RemoteLink.h"
#include "TavrinCore/Sharing/UploadURLs.h"

namespace tavrin {
namespace {

using namespace std::chrono;

template <class T>
T decoded(std::string_view json) {
    const JSONTree tree = JSONTree::parse(json);
    return T::decode(JSONDecoder(tree));
}

template <class T>
DecodingError failure(std::string_view json) {
    try {
        decoded<T>(json);
    } catch (const DecodingError& error) {
        return error;
    }
    ADD_FAILURE() << "decoded " << json;
    return DecodingError(DecodingError::Kind::dataCorrupted, "", "");
}

ISODate::Milliseconds utc(int y, unsigned mo, unsigned d, int h, int mi, int s, int ms = 0) {
    return ISODate::Milliseconds(sys_days(year(y) / month(mo) / day(d)).time_since_epoch()) + hours(h) + minutes(mi) +
           seconds(s) + milliseconds(ms);
}

TEST(CreatedLink, ReadsImageAddressesBesideTheLinkAndToleratesTheirAbsence) {
    const auto image = decoded<CreatedLink>(
        R"({"id":"a","url":"https://s.test/l/a","deleteToken":"t","imageUploadUrl":"https://s.test/u/1",)"
        R"("thumbnailUploadUrl":"https://s.test/u/2","extra":1})");
    ASSERT_TRUE(image.imageUploads);
    EXPECT_EQ(image.imageUploads->imageUploadUrl, "https://s.test/u/1");
    EXPECT_EQ(image.imageUploads->thumbnailUploadUrl, "https://s.test/u/2");
    const auto video = decoded<CreatedLink>(
        R"({"id":"a","url":"https://s.test/l/a","deleteToken":"t","imageUploadUrl":"https://s.test/u/1"})");
    EXPECT_FALSE(video.imageUploads);
    EXPECT_EQ(failure<CreatedLink>(R"({"id":"a","url":"https://s.test/l/a"})").kind(), DecodingError::Kind::keyNotFound);
}

TEST(CreatedLink, ReadsExpiryLeniently) {
    const auto with = [](std::string_view expiry) {
        return decoded<CreatedLink>(R"({"id":"a","url":"https://s.test/l/a","deleteToken":"t","expiresAt":)" +
                                    std::string(expiry) + "}");
    };
    EXPECT_EQ(with(R"("2025-03-04T05:06:07Z")").expiresAt, utc(2025, 3, 4, 5, 6, 7));
    EXPECT_EQ(with(R"("2025-03-04T05:06:07.123Z")").expiresAt, utc(2025, 3, 4, 5, 6, 7, 123));
    EXPECT_EQ(with(R"("2025-03-04")").expiresAt, std::nullopt);
    EXPECT_EQ(with(R"("9999-12-31T23:59:59Z")").expiresAt, utc(9999, 12, 31, 23, 59, 59)) << "a far date stays far";
    EXPECT_EQ(with("null").expiresAt, std::nullopt);
    EXPECT_THROW(with("12"), DecodingError);
    EXPECT_NE(with(R"("2025-03-04T05:06:07Z")"), with("null"));
}

TEST(ShareRecords, RefuseAddressesThatAreNotHttps) {
    for (const char* address : {"javascript:alert(1)", "file:///etc/passwd", "http://s.test/l/a", "not a url"}) {
        const std::string json =
            R"({"id":"a","url":")" + std::string(address) + R"(","deleteToken":"t","title":"x","createdAt":"2025-03-04T05:06:07Z"})";
        EXPECT_THROW(decoded<CreatedLink>(json), DecodingError) << address;
        EXPECT_THROW(decoded<RemoteLink>(json), DecodingError) << address;
        EXPECT_THROW(decoded<UploadPart>(R"({"partNumber":1,"url":")" + std::string(address) + "\"}"), DecodingError);
    }
    EXPECT_NO_THROW(decoded<UploadPart>(R"({"partNumber":1,"url":"http://127.0.0.1:9/u"})"));
}

TEST(RemoteLink, FillsDefaultsAndFailsOnBadDatesAndTypes) {
    const auto plain = decoded<RemoteLink>(
        R"({"id":"a","url":"https://s.test/l/a","title":"T","createdAt":"2025-03-04T05:06:07Z","kind":"gif"})");
    EXPECT_EQ(plain.kind, SharedLink::Kind::video);
    EXPECT_EQ(plain.durationMs, 0);
    EXPECT_EQ(plain.bytes, 0);
    const auto image = decoded<RemoteLink>(
        R"({"id":"a","url":"https://s.test/l/a","title":"T","createdAt":"2025-03-04T05:06:07.5Z","kind":"image",)"
        R"("durationMs":12.5,"bytes":99,"expiresAt":"2025-03-04"})");
    EXPECT_EQ(image.kind, SharedLink::Kind::image);
    EXPECT_EQ(image.durationMs, 12.5);
    EXPECT_EQ(image.bytes, 99);
    EXPECT_EQ(image.createdAt, utc(2025, 3, 4, 5, 6, 7, 500));
    EXPECT_EQ(image.expiresAt, std::nullopt);

    const auto badDate = failure<RemoteLink>(R"({"id":"a","url":"https://s.test/l/a","title":"T","createdAt":"yesterday"})");
    EXPECT_EQ(badDate.kind(), DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(badDate.reason(), "Not an ISO 8601 date");
    EXPECT_EQ(badDate.path(), "createdAt");
    const auto inPage = failure<RemoteLinkPage>(
        R"({"links":[{"id":"a","url":"https://s.test/l/a","title":"T","createdAt":"yesterday"}]})");
    EXPECT_EQ(inPage.reason(), "Not an ISO 8601 date");
    EXPECT_THROW(decoded<RemoteLink>(R"({"id":"a","url":"https://s.test/l/a","title":"T",)"
                                     R"("createdAt":"2025-03-04T05:06:07Z","durationMs":"12"})"),
                 DecodingError);

    const auto empty = decoded<RemoteLinkPage>(R"({"links":[]})");
    EXPECT_TRUE(empty.links.empty());
    EXPECT_EQ(empty.next, std::nullopt);
    EXPECT_EQ(empty.email, std::nullopt);
}

TEST(UploadRecords, FollowTheirRequiredAndOptionalKeys) {
    EXPECT_THROW(decoded<StreamingUpload>(R"({"thumbnailUploadUrl":"https://s.test/t"})"), DecodingError);
    const auto urls = decoded<UploadURLs>(
        R"({"videoUploadUrl":null,"videoParts":{"partSize":4,"urls":["https://s.test/1"]},"thumbnailUploadUrl":"https://s.test/t"})");
    EXPECT_EQ(urls.videoUploadUrl, std::nullopt);
    ASSERT_TRUE(urls.videoParts);
    EXPECT_EQ(urls.videoParts->partSize, 4);
    EXPECT_THROW(decoded<UploadURLs>(R"({"videoUploadUrl":"https://s.test/v"})"), DecodingError);
    EXPECT_TRUE(decoded<UploadParts>(R"({"partSize":4,"urls":[]})").urls.empty());

    const auto a = decoded<UploadURLs>(R"({"videoUploadUrl":"https://s.test/v","thumbnailUploadUrl":"https://s.test/t"})");
    auto b = a;
    EXPECT_EQ(a, b);
    b.videoParts = UploadParts{4, {}};
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace tavrin
