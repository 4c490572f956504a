#include <gtest/gtest.h>

#include <curl/curl.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "ShareServiceTest.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Foundation/JSONErrors.h"
#include "TavrinCore/Sharing/LinkList.h"
#include "TavrinCore/Sharing/LinkUploadMode.h"
#include "TavrinCore/Sharing/SharedLinkStore.h"

namespace tavrin {
namespace {

using testing::ShareServiceTest;

class ShareClientTest : public ShareServiceTest {};

TEST_F(ShareClientTest, CreatesALinkWithTheKeyAndTheServiceHeaders) {
    EXPECT_THROW(keyClient().createLink("Broken", std::nan("")), EncodingError);
    EXPECT_TRUE(requests("POST", "/api/links").empty()) << "a body that can't be written is not sent";

    const CreatedLink link = keyClient().createLink("Launch", 1500);
    EXPECT_EQ(link.id.size(), 12u);
    EXPECT_EQ(link.url, service().endpoint() + "/l/" + link.id);
    EXPECT_FALSE(link.deleteToken.empty());
    EXPECT_TRUE(link.expiresAt);
    EXPECT_FALSE(link.imageUploads);

    const auto sent = requests("POST", "/share/api/links");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(header(sent[0], "authorization"), "Bearer test-key");
    EXPECT_FALSE(hasHeader(sent[0], "x-tavrin-install"));
    EXPECT_EQ(header(sent[0], "accept"), "application/json");
    EXPECT_EQ(header(sent[0], "content-type"), "application/json");
    EXPECT_EQ(*sent[0].find("body"), JSONTree::parse(R"({"title":"Launch","durationMs":1500})"));

    installClient("install-7").createLink("Second", 0.5);
    const auto second = requests("POST", "/share/api/links").back();
    EXPECT_EQ(header(second, "x-tavrin-install"), "install-7");
    EXPECT_FALSE(hasHeader(second, "authorization"));
}

TEST_F(ShareClientTest, GetAndDeleteCarryNoBodyAndTheTokenOnlyWhenGiven) {
    const auto client = keyClient();
    const CreatedLink link = client.createLink("T", 1);
    EXPECT_TRUE(client.exists(link.id));
    client.deleteLink(link.id, std::nullopt);
    EXPECT_FALSE(client.exists(link.id));

    const auto status = requests("GET", "/status");
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(*status[0].find("path"), JSONTree("/share/api/links/" + link.id + "/status"));
    const auto deleted = requests("DELETE", "/api/links/");
    ASSERT_EQ(deleted.size(), 1u);
    for (const JSONTree& request : {status[0], deleted[0]}) {
        EXPECT_EQ(header(request, "accept"), "application/json");
        EXPECT_FALSE(hasHeader(request, "content-type"));
        EXPECT_FALSE(hasHeader(request, "x-delete-token"));
        EXPECT_EQ(header(request, "content-length"), "") << "no body";
    }

    const CreatedLink other = client.createLink("T", 1);
    client.deleteLink(other.id, other.deleteToken);
    EXPECT_EQ(header(requests("DELETE", other.id).at(0), "x-delete-token"), other.deleteToken);
    EXPECT_EQ(shareError([&] { installClient("stranger").deleteLink(link.id + "x", std::nullopt); }),
              ShareError::server(404));
}

TEST_F(ShareClientTest, JoinsPathsBelowTheEndpointWithOneSlash) {
    const ShareClient slashed(service().endpoint() + "/", std::string("test-key"));
    const CreatedLink link = slashed.createLink("T", 1);
    EXPECT_TRUE(slashed.exists(link.id));
    EXPECT_EQ(*requests("GET", "/status").at(0).find("path"), JSONTree("/share/api/links/" + link.id + "/status"));
    // An identifier is one segment of the path, whatever it holds.
    for (const auto& [id, segment] : {std::pair{"a b%c", "a%20b%25c"}, {"../../usage", "..%2F..%2Fusage"}, {"..", "%2E%2E"}}) {
        EXPECT_FALSE(slashed.exists(id)) << id;
        EXPECT_EQ(*requests("GET", "/status").back().find("path"), JSONTree("/share/api/links/" + std::string(segment) + "/status"));
    }
}

TEST_F(ShareClientTest, UploadsAFinishedVideoInPartsWithOnePartRetriedAndFinalizes) {
    testing::TemporaryDirectory folder;
    std::string video;
    for (int i = 0; i < 300 * 1024; ++i) {
        video += static_cast<char>((i * 7 + i / 1024) & 0xff);
    }
    const auto file = folder.write("movie.mp4", video);
    const auto thumbnail = folder.write("thumbnail.jpg", std::string(2000, 't'));
    configure(R"({"partSize": 65536})");
    const auto client = keyClient();

    const CreatedLink link = client.createLink("Finished", 1500);
    const UploadURLs urls = client.requestUploads(link.id, link.deleteToken, 1920, 1080, 1500,
                                                  static_cast<std::int64_t>(video.size()), 2000);
    ASSERT_TRUE(urls.videoParts);
    EXPECT_FALSE(urls.videoUploadUrl);
    EXPECT_EQ(urls.videoParts->partSize, 65536);
    ASSERT_EQ(urls.videoParts->urls.size(), 5u);
    EXPECT_EQ(*requests("POST", "/uploads").at(0).find("body"),
              JSONTree::parse(R"({"width":1920,"height":1080,"durationMs":1500,"videoBytes":307200,)"
                              R"("thumbnailBytes":2000,"parts":true})"));

    fault(R"({"method": "PUT", "slot": "part", "partNumber": 2, "status": 503})");
    std::vector<double> progress;
    std::mutex progressMutex;
    const auto parts = client.uploadParts(file, *urls.videoParts, [&](double fraction) {
        std::lock_guard lock(progressMutex);
        progress.push_back(fraction);
    });
    ASSERT_EQ(parts.size(), 5u);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i].partNumber, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(parts[i].etag.front(), '"') << "kept with its quotes";
        EXPECT_EQ(parts[i].etag.back(), '"');
    }
    EXPECT_EQ(progress.back(), 1.0);
    const auto second = requests("PUT", "/upload/");
    std::vector<double> partTwo;
    for (const JSONTree& request : second) {
        if (request.find("partNumber")->integerIf() && *request.find("partNumber")->integerIf() == 2) {
            partTwo.push_back(*request.find("time")->number());
        }
    }
    ASSERT_EQ(partTwo.size(), 2u) << "the failed part is sent again";
    EXPECT_GE(partTwo[1] - partTwo[0], 0.9) << "after a wait of a second";
    EXPECT_FALSE(hasHeader(second.at(0), "accept"));
    EXPECT_FALSE(hasHeader(second.at(0), "authorization"));

    client.uploadFile(thumbnail, urls.thumbnailUploadUrl, "image/jpeg", {});
    EXPECT_EQ(client.finalize(link.id, link.deleteToken, parts, std::nullopt), link.url);
    const auto finalizeBody = *requests("POST", "/finalize").at(0).find("body");
    EXPECT_EQ(finalizeBody.find("parts")->arrayIf()->size(), 5u);
    EXPECT_EQ(finalizeBody.find("width"), nullptr);

    const auto stored = service().link(link.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored->find("state"), JSONTree("ready"));
    EXPECT_EQ(*stored->find("mediaSHA256"), JSONTree(testing::sha256Hex(video)));
    const LinkUsage usage = client.usage();
    EXPECT_EQ(usage.usedBytes, static_cast<std::int64_t>(video.size()) + 2000);
    EXPECT_EQ(usage.quotaBytes, 10'000'000'000);
    EXPECT_TRUE(usage.live);
}

TEST_F(ShareClientTest, SharesAnImageLink) {
    const auto client = keyClient();
    const CreatedLink link = client.createImageLink("Shot", ShareImageFormat::png);
    EXPECT_EQ(*requests("POST", "/api/links").at(0).find("body"),
              JSONTree::parse(R"({"title":"Shot","kind":"image","imageType":"png"})"));
    ASSERT_TRUE(link.imageUploads);
    const std::string image(5000, 'p');
    std::vector<double> progress;
    client.uploadData(image, link.imageUploads->imageUploadUrl, "image/png",
                      [&](double fraction) { progress.push_back(fraction); });
    EXPECT_EQ(progress.back(), 1.0);
    client.uploadData(std::string(300, 'j'), link.imageUploads->thumbnailUploadUrl, "image/jpeg");
    EXPECT_EQ(client.finalize(link.id, link.deleteToken, {}, ShareClient::FinalizedImage{40, 30, 5000}), link.url);
    EXPECT_EQ(*requests("POST", "/finalize").at(0).find("body"),
              JSONTree::parse(R"({"width":40,"height":30,"imageBytes":5000})"));
    const auto stored = service().link(link.id);
    EXPECT_EQ(*stored->find("state"), JSONTree("ready"));
    EXPECT_EQ(*stored->find("stored")->find("image")->find("contentType"), JSONTree("image/png"));
    EXPECT_EQ(*stored->find("stored")->find("thumbnail")->find("contentType"), JSONTree("image/jpeg"));

    const CreatedLink another = client.createImageLink("Again", ShareImageFormat::jpg);
    const ImageUploadURLs urls = client.requestImageUploads(another.id, another.deleteToken, 40, 30,
                                                            ShareImageFormat::jpg, 5000, 300);
    EXPECT_NE(urls.imageUploadUrl, link.imageUploads->imageUploadUrl);
    EXPECT_EQ(*requests("POST", "/uploads").at(0).find("body"),
              JSONTree::parse(R"({"width":40,"height":30,"imageType":"jpg","imageBytes":5000,"thumbnailBytes":300})"));
}

TEST_F(ShareClientTest, FinalizeWithNothingSendsAnEmptyObjectAndPartsInTheOrderGiven) {
    const auto client = keyClient();
    const CreatedLink link = client.createLink("T", 1);
    EXPECT_EQ(shareError([&] { client.finalize(link.id, link.deleteToken, {}, std::nullopt); }), ShareError::server(400));
    EXPECT_EQ(*requests("POST", "/finalize").at(0).find("body"), JSONTree::object());
    EXPECT_EQ(shareError([&] {
                  client.finalize(link.id, link.deleteToken, {{2, "\"b\""}, {1, "\"a\""}}, std::nullopt);
              }),
              ShareError::server(400));
    EXPECT_EQ(*requests("POST", "/finalize").at(1).find("body"),
              JSONTree::parse(R"({"parts":[{"partNumber":2,"etag":"\"b\""},{"partNumber":1,"etag":"\"a\""}]})"));
}

TEST_F(ShareClientTest, PagesThroughTheLinksAndMergesThemWithTheLocalLibrary) {
    configure(R"({"pageSize": 2})");
    const auto client = keyClient();
    std::vector<CreatedLink> made;
    for (int i = 0; i < 5; ++i) {
        made.push_back(client.createLink("Link " + std::to_string(i), 100.0 * i));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    installClient("someone-else").createLink("Not mine", 1);

    std::vector<RemoteLink> all;
    std::optional<std::string> cursor;
    int pages = 0;
    do {
        const RemoteLinkPage page = client.links(cursor);
        all.insert(all.end(), page.links.begin(), page.links.end());
        cursor = page.next;
        ++pages;
    } while (cursor && pages < 10);
    EXPECT_EQ(pages, 3);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all.front().id, made.back().id) << "newest first";
    EXPECT_EQ(all.front().title, "Link 4");
    EXPECT_EQ(all.front().durationMs, 400);
    EXPECT_EQ(requests("GET", "/api/links").at(0).find("query")->string(), "") << "no query without a cursor";
    EXPECT_NE(requests("GET", "/api/links").at(1).find("query")->string()->rfind("cursor=", 0), std::string::npos);

    // The local library holds two of them, one deleted on the service meanwhile, and one still uploading.
    testing::TemporaryDirectory folder;
    SharedLinkStore store(folder / "shared-links.json");
    const auto record = [&](const CreatedLink& link, SharedLink::State state) {
        SharedLink local;
        local.id = link.id;
        local.url = link.url;
        local.title = "Local title";
        local.createdAt = std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
        local.deleteToken = link.deleteToken;
        local.state = state;
        store.add(local);
    };
    client.deleteLink(made[0].id, made[0].deleteToken);
    record(made[1], SharedLink::State::deleteFailed);
    record(made[0], SharedLink::State::ready);
    record(client.createLink("Busy", 1), SharedLink::State::uploading);
    std::vector<RemoteLink> listed;
    cursor.reset();
    do {
        const RemoteLinkPage page = client.links(cursor);
        listed.insert(listed.end(), page.links.begin(), page.links.end());
        cursor = page.next;
    } while (cursor);
    const auto rows = LinkList::merge(store.links(), listed);
    EXPECT_EQ(rows.size(), 6u);
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const LinkRow& r) { return r.id == made[1].id; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(row->title, "Link 1") << "the service's title";
    EXPECT_EQ(row->state, SharedLink::State::deleteFailed) << "the local state";
    EXPECT_TRUE(row->local);
    const auto gone = LinkList::missingFromServer(store.links(), listed, true, client.endpoint(), {});
    EXPECT_EQ(gone, std::vector<std::string>{made[0].id});
    for (const auto& id : gone) {
        store.remove(id);
    }
    EXPECT_EQ(LinkList::merge(store.links(), listed).size(), 5u);
    EXPECT_FALSE(client.exists(made[0].id));
}

TEST_F(ShareClientTest, EncodesACursorInTheQuery) {
    const auto client = keyClient();
    EXPECT_EQ(shareError([&] { client.links(std::string("p2")); }), ShareError::server(400));
    EXPECT_EQ(requests("GET", "/api/links").back().find("query")->string(), "cursor=p2");
    EXPECT_EQ(shareError([&] { client.links(std::string("a&b c+d")); }), ShareError::server(400));
    EXPECT_EQ(requests("GET", "/api/links").back().find("query")->string(), "cursor=a%26b%20c%2Bd");
}

TEST_F(ShareClientTest, ConfirmsAnEmailBeforeAnInstallMakesLinks) {
    configure(R"({"requireEmail": true, "codesPerHour": 3})");
    const auto client = installClient("fresh-install");
    EXPECT_EQ(shareError([&] { client.createLink("T", 1); }), ShareError::emailRequired());
    EXPECT_EQ(shareError([&] { client.startEmail("not an address"); }), ShareError::invalidEmail());
    client.startEmail("ana@example.test");
    EXPECT_EQ(*requests("POST", "/email/start").back().find("body"), JSONTree::parse(R"({"email":"ana@example.test"})"));
    const auto code = service().mailedCode("ana@example.test");
    ASSERT_TRUE(code);
    EXPECT_EQ(code->size(), 6u);
    const std::string wrong = *code == "000000" ? "111111" : "000000";
    EXPECT_EQ(shareError([&] { client.confirmEmail(wrong); }), ShareError::wrongCode());
    client.confirmEmail(*code);
    EXPECT_NO_THROW(client.createLink("T", 1));
    EXPECT_EQ(client.links(std::nullopt).email, "ana@example.test");
    EXPECT_NO_THROW(keyClient().createLink("Keys never ask", 1));

    client.startEmail("ana@example.test");
    service().expireCodes();
    EXPECT_EQ(shareError([&] { client.confirmEmail(*service().mailedCode("ana@example.test")); }),
              ShareError::codeExpired());
    client.startEmail("ana@example.test");
    EXPECT_EQ(shareError([&] { client.startEmail("ana@example.test"); }), ShareError::tooManyCodes());
    configure(R"({"mailFails": true, "codesPerHour": 10})");
    EXPECT_EQ(shareError([&] { installClient("other").startEmail("bo@example.test"); }), ShareError::emailUnavailable());
}

// Each limit and refusal of the service reaches the user as its sentence.
TEST_F(ShareClientTest, EveryRefusalBecomesItsShareError) {
    configure(R"({"dailyLimit": 3, "quotaBytes": 1000000, "maxBytes": 5000000, "maxImageBytes": 1000})");
    const auto client = keyClient();
    const CreatedLink link = client.createLink("T", 1);
    const CreatedLink image = client.createImageLink("I", ShareImageFormat::jpg);
    const std::pair<std::function<void()>, const char*> table[] = {
        {[&] { client.createLink("Long", 1'795'001); }, "Shareable links can be at most 30 minutes long."},
        {[&] { client.requestUploads(link.id, link.deleteToken, 1, 1, 1, 6'000'000, 1); },
         "The video is larger than 3 GB."},
        {[&] { client.requestUploads(link.id, link.deleteToken, 1, 1, 1, 2'000'000, 1); },
         "This link would go over your 10 GB of link storage. Delete links you no longer need."},
        {[&] { client.requestParts(link.id, link.deleteToken, {1}, 6'000'000); }, "The video is larger than 3 GB."},
        {[&] { client.requestImageUploads(image.id, image.deleteToken, 1, 1, ShareImageFormat::jpg, 1001, 1); },
         "The image is larger than 10 MB."},
        {[&] { ShareClient(service().endpoint(), std::string("wrong-key")).usage(); },
         "Sharing isn't available in this build."},
        {[&] { client.requestUploads(link.id, "not-the-token", 1, 1, 1, 1, 1); },
         "The share server didn't accept the request (error 403)."},
    };
    for (const auto& [work, text] : table) {
        EXPECT_EQ(shareError(work).errorDescription(), text);
    }
    client.createLink("Third", 1);
    EXPECT_EQ(shareError([&] { client.createLink("Fourth", 1); }).errorDescription(),
              "You've made 20 free links today. Try again tomorrow.");

    const UploadURLs urls = keyClient().requestUploads(link.id, link.deleteToken, 1, 1, 1, 10, 1);
    service().expireUploads();
    EXPECT_EQ(shareError([&] { client.uploadData("x", *urls.videoUploadUrl, "video/mp4"); }).errorDescription(),
              "Upload failed due to expired link.");
    const ShareClient unreachable("http://127.0.0.1:9/share", std::string("k"));
    EXPECT_EQ(shareError([&] { unreachable.usage(); }).errorDescription(),
              "Couldn't reach the share server. Check your internet connection.");
}

TEST_F(ShareClientTest, ErrorCodesWinOverStatusesOnlyWhenTheyAreKnown) {
    const auto client = keyClient();
    const CreatedLink link = client.createLink("T", 1);
    const auto once = [](std::string_view method, std::string_view path, int status, std::string_view body) {
        fault(R"({"method":")" + std::string(method) + R"(","path":")" + std::string(path) + R"(","status":)" +
              std::to_string(status) + "," + std::string(body) + "}");
    };
    once("POST", "^api/links$", 413, R"("json":{})");
    EXPECT_EQ(shareError([&] { client.createLink("T", 1); }), ShareError::tooLong());
    once("POST", "^api/links$", 413, R"("json":{})");
    EXPECT_EQ(shareError([&] { client.createImageLink("T", ShareImageFormat::png); }), ShareError::imageTooLarge());
    once("POST", "/uploads$", 413, R"("json":{})");
    EXPECT_EQ(shareError([&] { client.requestUploads(link.id, link.deleteToken, 1, 1, 1, 1, 1); }),
              ShareError::tooLarge());
    once("POST", "email/start", 413, R"("json":{})");
    EXPECT_EQ(shareError([&] { client.startEmail("a@b.test"); }), ShareError::server(413));
    once("POST", "^api/links$", 413, R"("json":{"code":"quota"})");
    EXPECT_EQ(shareError([&] { client.createLink("T", 1); }), ShareError::quotaFull());
    once("GET", "usage", 401, R"("json":{"code":"email_required"})");
    EXPECT_EQ(shareError([&] { client.usage(); }), ShareError::emailRequired());
    once("GET", "usage", 401, R"("json":{"code":"Quota"})");
    EXPECT_EQ(shareError([&] { client.usage(); }), ShareError::unauthorized());
    once("GET", "usage", 500, R"("text":"<html>oops</html>")");
    EXPECT_EQ(shareError([&] { client.usage(); }), ShareError::server(500));
    once("GET", "usage", 200, R"("text":"not json")");
    EXPECT_EQ(shareError([&] { client.usage(); }), ShareError::server(200));
    once("GET", "usage", 200, R"("json":{"usedBytes":1,"quotaBytes":2})");
    EXPECT_EQ(shareError([&] { client.usage(); }), ShareError::server(200)) << "\"live\" is required";
    once("POST", "^api/links$", 201, R"("json":{"id":"a","url":"https://s.test/l/a"})");
    EXPECT_EQ(shareError([&] { client.createLink("T", 1); }), ShareError::server(200));
    once("POST", "^api/links$", 201, R"j("json":{"id":"a","url":"javascript:alert(1)","deleteToken":"t"})j");
    EXPECT_EQ(shareError([&] { client.createLink("T", 1); }), ShareError::server(200)) << "no address but https";
    once("POST", "/finalize$", 200, R"("json":{"url":"file:///etc/passwd"})");
    EXPECT_EQ(shareError([&] { client.finalize(link.id, link.deleteToken, {}, std::nullopt); }), ShareError::server(200));
    once("DELETE", "api/links/", 200, R"("json":{"code":"quota"})");
    EXPECT_NO_THROW(client.deleteLink(link.id, link.deleteToken)) << "a success is never read for a code";
}

TEST_F(ShareClientTest, ExistsHasItsOwnStatusRules) {
    const auto client = keyClient();
    const auto answered = [&](int status, std::string_view body) {
        fault(R"({"method":"GET","path":"/status$","status":)" + std::to_string(status) + "," + std::string(body) + "}");
        return shareError([&] { (void)client.exists("abcdefghijkl"); });
    };
    EXPECT_FALSE(client.exists("abcdefghijkl"));
    EXPECT_EQ(answered(404, R"("json":{"code":"other"})"), ShareError::server(404));
    EXPECT_EQ(answered(404, R"("text":"")"), ShareError::server(404));
    EXPECT_EQ(answered(410, R"("json":{"code":"gone"})"), ShareError::server(410));
    EXPECT_EQ(answered(401, R"("json":{"code":"email_required"})"), ShareError::server(401));
    EXPECT_EQ(answered(413, R"("json":{})"), ShareError::server(413));
}

TEST_F(ShareClientTest, SupportsStreamingOnlyWhenTheServiceSaysTrue) {
    const auto client = keyClient();
    EXPECT_TRUE(client.supportsStreaming());
    for (const char* body : {R"("json":{})", R"("json":{"streaming":false})", R"("json":{"streaming":null})",
                             R"("json":{"streaming":"true"})", R"("text":"streaming")"}) {
        fault(R"({"method":"GET","path":"^api/status$","status":200,)" + std::string(body) + "}");
        EXPECT_FALSE(client.supportsStreaming()) << body;
    }
    fault(R"({"method":"GET","path":"^api/status$","status":500,"json":{"streaming":true}})");
    EXPECT_FALSE(client.supportsStreaming());
    EXPECT_FALSE(ShareClient("http://127.0.0.1:9/share", std::string("k")).supportsStreaming());
}

TEST_F(ShareClientTest, TheUploadModeRemembersOnlyAYes) {
    LinkUploadModes::reset();
    const auto statusRequests = [] { return requests("GET", "/api/status").size(); };
    configure(R"({"streaming": false})");
    const auto client = keyClient();
    EXPECT_EQ(LinkUploadModes::choose(client), LinkUploadMode::sized);
    EXPECT_EQ(LinkUploadModes::choose(client), LinkUploadMode::sized);
    EXPECT_EQ(statusRequests(), 2u) << "a refusal is asked again";
    configure(R"({"streaming": true})");
    EXPECT_EQ(LinkUploadModes::choose(client), LinkUploadMode::streaming);
    configure(R"({"streaming": false})");
    EXPECT_EQ(LinkUploadModes::choose(client), LinkUploadMode::streaming);
    EXPECT_EQ(statusRequests(), 3u) << "a yes is remembered";
    const ShareClient other(service().endpoint() + "/", std::string("test-key"));
    EXPECT_EQ(LinkUploadModes::choose(other), LinkUploadMode::sized) << "each address has its own answer";
    LinkUploadModes::reset();
    EXPECT_EQ(LinkUploadModes::choose(client), LinkUploadMode::sized);
}

TEST_F(ShareClientTest, TransferFailuresBecomeOfflineCancellationOrStayAsTheyAre) {
    EXPECT_EQ(HTTPTransferError::kindOf(CURLE_OPERATION_TIMEDOUT), HTTPTransferError::Kind::network);
    EXPECT_EQ(HTTPTransferError::kindOf(CURLE_COULDNT_RESOLVE_HOST), HTTPTransferError::Kind::network);
    EXPECT_EQ(HTTPTransferError::kindOf(CURLE_GOT_NOTHING), HTTPTransferError::Kind::network);
    EXPECT_EQ(HTTPTransferError::kindOf(CURLE_URL_MALFORMAT), HTTPTransferError::Kind::other);
    EXPECT_EQ(HTTPTransferError::kindOf(CURLE_PEER_FAILED_VERIFICATION), HTTPTransferError::Kind::other);
    const auto rethrown = [](HTTPTransferError::Kind kind) {
        try {
            std::rethrow_exception(ShareClient::map(HTTPTransferError(kind, 1, "x")));
        } catch (const ShareError& error) {
            return std::string(error.what());
        } catch (const ShareCancelled&) {
            return std::string("cancelled");
        } catch (const HTTPTransferError& error) {
            return std::string("unchanged ") + error.what();
        }
    };
    EXPECT_EQ(rethrown(HTTPTransferError::Kind::network), ShareError::offline().what());
    EXPECT_EQ(rethrown(HTTPTransferError::Kind::cancelled), "cancelled");
    EXPECT_EQ(rethrown(HTTPTransferError::Kind::other), "unchanged x");

    EXPECT_THROW(ShareClient("ftp://127.0.0.1/share", std::string("k")).usage(), HTTPTransferError);
    EXPECT_THROW(ShareClient("http://share.test/share", std::string("k")).usage(), HTTPTransferError)
        << "plain http only to loopback";

    fault(R"({"method":"GET","path":"usage","delayMs":5000})");
    std::stop_source stop;
    const auto started = std::chrono::steady_clock::now();
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop.request_stop();
    });
    EXPECT_THROW(keyClient().usage(stop.get_token()), ShareCancelled);
    canceller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
}

}  // namespace
}  // namespace tavrin
