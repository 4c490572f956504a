#include <gtest/gtest.h>

#include <QSettings>

#include <regex>
#include <thread>

#include "Support/ShareService.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Diagnostics/FeedbackUploader.h"
#include "TavrinCore/Sharing/HTTPSession.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnvironment;
using testing::ShareService;
using testing::TemporaryDirectory;

class FeedbackUploaderTest : public ::testing::Test {
protected:
    FeedbackUploaderTest() {
        folder_.write("system.txt", "Tavrin 1.2 (7)\n");
        folder_.write("log.txt", "Saved /home/alice/Movies/a.tavrin for alice\n");
        submission_.kind = "feedback";
        submission_.message = "It froze.";
        submission_.fields = {{"version", "1.2"}, {"build", "7"}, {"system", "Linux 6"}, {"kind", "crash"}};
        submission_.attachments = {folder_ / "system.txt", folder_ / "deleted.txt", folder_ / "log.txt"};
        options_.names = {{"/home/alice"}, {"alice"}};
        options_.allowsLoopbackHTTPForTests = true;
    }

    // The form as the feedback service expects it, written out by hand.
    static std::string expectedBody(const std::string& boundary) {
        const std::string dash = "--" + boundary + "\r\n";
        const auto field = [&](const std::string& name, const std::string& value) {
            return dash + "Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
        };
        const auto file = [&](const std::string& name, const std::string& bytes) {
            return dash + "Content-Disposition: form-data; name=\"files\"; filename=\"" + name + "\"\r\n" +
                   "Content-Type: text/plain; charset=utf-8\r\n\r\n" + bytes + "\r\n";
        };
        return field("build", "7") + field("email", "") + field("kind", "feedback") + field("message", "It froze.") +
               field("system", "Linux 6") + field("version", "1.2") + file("system.txt", "Tavrin 1.2 (7)\n") +
               file("log.txt", "Saved ~/Movies/a.tavrin for USER\n") + "--" + boundary + "--\r\n";
    }

    TemporaryDirectory folder_;
    QSettings defaults_{QString::fromStdString((folder_ / "settings.ini").string()), QSettings::IniFormat};
    FeedbackUploader::Submission submission_;
    FeedbackUploader::Options options_;
};

TEST_F(FeedbackUploaderTest, EndpointIsTheEnvironmentsOrTheSettingsAndOnlyHTTPS) {
    struct Case {
        std::optional<std::string> environment;
        std::optional<std::string> setting;
        bool allowsLoopback;
        std::optional<std::string> expected;
    };
    const std::string secure = "https://feedback.example/report";
    const Case cases[] = {
        {std::nullopt, std::nullopt, true, std::nullopt},
        {std::nullopt, secure, false, secure},
        {"", secure, false, std::nullopt},
        {"not an address", secure, false, std::nullopt},
        {"http://feedback.example/report", std::nullopt, true, std::nullopt},
        {"ftp://feedback.example/report", std::nullopt, true, std::nullopt},
        {"http://127.0.0.1:8080/feedback", std::nullopt, false, std::nullopt},
        {"http://127.0.0.1:8080/feedback", std::nullopt, true, "http://127.0.0.1:8080/feedback"},
        {"HTTPS://feedback.example/r", std::nullopt, false, "HTTPS://feedback.example/r"},
        {std::nullopt, "http://feedback.example/report", true, std::nullopt},
    };
    for (const Case& c : cases) {
        const ScopedEnvironment environment("TAVRIN_FEEDBACK_URL", c.environment ? &*c.environment : nullptr);
        defaults_.remove("TavrinFeedbackURL");
        if (c.setting) {
            defaults_.setValue("TavrinFeedbackURL", QString::fromStdString(*c.setting));
        }
        EXPECT_EQ(FeedbackUploader::endpoint(defaults_, c.allowsLoopback), c.expected)
            << c.environment.value_or("(unset)") << " / " << c.setting.value_or("(unset)");
    }
}

TEST_F(FeedbackUploaderTest, BodyIsTheSortedFieldsThenTheRedactedFiles) {
    EXPECT_EQ(FeedbackUploader::body(submission_, "B", options_.names), expectedBody("B"));
    submission_.attachments.clear();
    submission_.fields.clear();
    EXPECT_EQ(FeedbackUploader::body(submission_, "B", options_.names).substr(0, 3), "--B");
    const std::string boundary = FeedbackUploader::newBoundary();
    EXPECT_TRUE(
        std::regex_match(boundary, std::regex("Tavrin-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")))
        << boundary;
    EXPECT_NE(boundary, FeedbackUploader::newBoundary());
}

TEST_F(FeedbackUploaderTest, PostsTheFormToTheService) {
    ShareService& service = ShareService::shared();
    service.reset();
    const ScopedEnvironment environment("TAVRIN_FEEDBACK_URL", service.feedbackEndpoint());
    FeedbackUploader::send(submission_, defaults_, options_);
    const auto reports = service.received("feedback");
    ASSERT_EQ(reports.size(), 1u);
    const std::string prefix = "multipart/form-data; boundary=";
    ASSERT_TRUE(reports[0].contentType.starts_with(prefix)) << reports[0].contentType;
    const std::string boundary = reports[0].contentType.substr(prefix.size());
    EXPECT_TRUE(boundary.starts_with("Tavrin-"));
    EXPECT_EQ(reports[0].body, expectedBody(boundary));
    EXPECT_EQ(reports[0].userAgent, "Tavrin/1.2");

    submission_.fields.erase("version");
    FeedbackUploader::send(submission_, defaults_, options_);
    EXPECT_EQ(service.received("feedback").at(1).userAgent, "Tavrin/?");
}

TEST_F(FeedbackUploaderTest, RefusalsTimeOutsAndCancellingAreReported) {
    ShareService& service = ShareService::shared();
    service.reset();
    {
        const ScopedEnvironment unset("TAVRIN_FEEDBACK_URL", nullptr);
        try {
            FeedbackUploader::send(submission_, defaults_, options_);
            ADD_FAILURE() << "sent without an endpoint";
        } catch (const FeedbackUploadError& error) {
            EXPECT_EQ(error.kind(), FeedbackUploadError::Kind::notConfigured);
            EXPECT_STREQ(error.what(), "This build of Tavrin has nowhere to send reports.");
        }
    }
    const ScopedEnvironment environment("TAVRIN_FEEDBACK_URL", service.feedbackEndpoint());
    const std::pair<int, const char*> statuses[] = {
        {201, ""},
        {204, ""},
        {429, "Too many reports from this Mac. Please try again in a minute."},
        {500, "The server didn’t accept the report (error 500). Try again later."},
        {302, "The server didn’t accept the report (error 302). Try again later."},
    };
    for (const auto& [status, message] : statuses) {
        service.addFault(JSONTree::Object{{"path", "^feedback$"}, {"status", status}, {"text", ""}});
        try {
            FeedbackUploader::send(submission_, defaults_, options_);
            EXPECT_EQ(std::string(message), "") << status;
        } catch (const FeedbackUploadError& error) {
            EXPECT_EQ(error.kind(), FeedbackUploadError::Kind::server);
            EXPECT_EQ(error.status(), status);
            EXPECT_STREQ(error.what(), message);
        }
    }
    EXPECT_TRUE(service.received("feedback").empty());

    // A server that takes the form and says nothing: the time-out of the transfer, passed on unchanged.
    service.addFault(JSONTree::Object{{"path", "^feedback$"}, {"delayMs", 15000}});
    options_.timeoutSeconds = 0.5;
    const auto started = std::chrono::steady_clock::now();
    try {
        FeedbackUploader::send(submission_, defaults_, options_);
        ADD_FAILURE() << "no time-out";
    } catch (const HTTPTransferError& error) {
        EXPECT_EQ(error.kind(), HTTPTransferError::Kind::network);
        EXPECT_EQ(error.code(), 28) << error.what();  // the transfer library's "operation timed out"
    }
    // The transfer library judges idleness by its speed over the last few seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(12));

    // Stopped while waiting for the answer.
    service.addFault(JSONTree::Object{{"path", "^feedback$"}, {"delayMs", 4000}});
    options_.timeoutSeconds = 60;
    std::stop_source stop;
    std::jthread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop.request_stop();
    });
    try {
        FeedbackUploader::send(submission_, defaults_, options_, stop.get_token());
        ADD_FAILURE() << "not cancelled";
    } catch (const HTTPTransferError& error) {
        EXPECT_EQ(error.kind(), HTTPTransferError::Kind::cancelled);
    }
}

}  // namespace
}  // namespace tavrin
