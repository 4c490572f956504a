#include <gtest/gtest.h>

#include <QSettings>

#include <stdexcept>
#include <thread>

#include "Support/ShareService.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Diagnostics/Analytics.h"
#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Foundation/StudioError.h"

namespace tavrin {
namespace {

using Event = Analytics::Event;
using testing::ScopedEnvironment;
using testing::TemporaryDirectory;

TEST(AnalyticsEvents, CarryTheirNamesAndProperties) {
    const AnalyticsErrorInfo error(std::system_error(std::make_error_code(std::errc::no_space_on_device)));
    const AnalyticsProperties errorProperties = {
        {"error_category", "disk_full"}, {"error_domain", "NSPOSIXErrorDomain"}, {"error_code", std::int64_t{28}}};
    const auto with = [](AnalyticsProperties properties, const AnalyticsProperties& more) {
        properties.insert(more.begin(), more.end());
        return properties;
    };
    const std::pair<Event, Event> cases[] = {
        {Event::recordingFinished("window", 42, true),
         {"recording_finished", {{"source", "window"}, {"duration_s", std::int64_t{42}}, {"is_first", true}}}},
        {Event::recordingFailed("area", "during", error),
         {"recording_failed", with({{"source", "area"}, {"stage", "during"}}, errorProperties)}},
        {Event::projectOpened("dedaruvivida"), {"project_opened", {{"format", "dedaruvivida"}}}},
        {Event::exportFinished(Event::ExportFormat::gif, Event::ExportTarget::clipboard, 720, 30,
                               {{"has_camera", true}, {"zoom_count", std::int64_t{3}}}, false),
         {"export_finished",
          {{"format", "gif"},
           {"target", "clipboard"},
           {"height", std::int64_t{720}},
           {"fps", std::int64_t{30}},
           {"is_first", false},
           {"has_camera", true},
           {"zoom_count", std::int64_t{3}}}}},
        {Event::exportFailed(Event::ExportFormat::mp4, Event::ExportTarget::link, error),
         {"export_failed", with({{"format", "mp4"}, {"target", "link"}}, errorProperties)}},
        {Event::exportH264Encoder(2, 5, std::nullopt),
         {"export_h264_encoder",
          {{"cpu_runs", std::int64_t{2}}, {"hardware_runs", std::int64_t{5}}, {"fallback_reason", "none"}}}},
        {Event::exportH264Encoder(1, 0, "vaapi_unavailable"),
         {"export_h264_encoder",
          {{"cpu_runs", std::int64_t{1}},
           {"hardware_runs", std::int64_t{0}},
           {"fallback_reason", "vaapi_unavailable"}}}},
        {Event::screenshotCaptured("self_timer"), {"screenshot_captured", {{"mode", "self_timer"}}}},
        {Event::screenshotShared("jpg"), {"screenshot_shared", {{"format", "jpg"}}}},
        {Event::screenshotShareFailed(error), {"screenshot_share_failed", errorProperties}},
    };
    for (const auto& [made, expected] : cases) {
        EXPECT_EQ(made, expected) << expected.name;
    }
}

// A client that keeps what it is told.
struct Recorded {
    std::vector<AnalyticsClient::Configuration> configurations;
    std::vector<std::string> calls;
};

class RecordingClient final : public AnalyticsClient {
public:
    explicit RecordingClient(Recorded& recorded) : recorded_(recorded) {}
    void capture(const std::string& event, const AnalyticsProperties&) override { recorded_.calls.push_back(event); }
    void optIn() override { recorded_.calls.push_back("optIn"); }
    void optOut() override { recorded_.calls.push_back("optOut"); }

private:
    Recorded& recorded_;
};

class UsageAnalytics : public ::testing::Test {
protected:
    Analytics::ClientFactory factory() {
        return [this](const AnalyticsClient::Configuration& configuration) {
            recorded_.configurations.push_back(configuration);
            return std::make_unique<RecordingClient>(recorded_);
        };
    }

    TemporaryDirectory folder_;
    QSettings defaults_{QString::fromStdString((folder_ / "settings.ini").string()), QSettings::IniFormat};
    Recorded recorded_;
    const ScopedEnvironment host_{"TAVRIN_ANALYTICS_HOST", nullptr};
};

TEST_F(UsageAnalytics, SwitchedOffByTheEnvironmentNothingStartsOrIsWritten) {
    const ScopedEnvironment off("TAVRIN_ANALYTICS", std::string("0"));
    EXPECT_FALSE(Analytics::isAvailable());
    Analytics analytics(defaults_, factory());
    analytics.start();
    analytics.track(Event::projectOpened("tavrin"));
    EXPECT_FALSE(analytics.isStarted());
    EXPECT_TRUE(recorded_.configurations.empty());
    EXPECT_FALSE(defaults_.contains("shareUsageData"));
}

TEST_F(UsageAnalytics, StartsAsTheUserChoseAndFollowsTheSwitch) {
    {
        const ScopedEnvironment on("TAVRIN_ANALYTICS", std::string("1"));
        EXPECT_TRUE(Analytics::isAvailable());
    }
    const ScopedEnvironment unset("TAVRIN_ANALYTICS", nullptr);
    EXPECT_TRUE(Analytics::isAvailable());
    {
        Analytics analytics(defaults_, factory());
        analytics.start();
        analytics.start();
        ASSERT_EQ(recorded_.configurations.size(), 1u);
        const auto& configuration = recorded_.configurations[0];
        EXPECT_FALSE(configuration.optedOut);
        EXPECT_TRUE(configuration.capturesLifecycle);
        EXPECT_FALSE(configuration.capturesErrors);
        EXPECT_EQ(configuration.flushAt, 20);
        EXPECT_EQ(defaults_.value("shareUsageData").toBool(), true);
        analytics.track(Event::projectOpened("tavrin"));
        EXPECT_EQ(recorded_.calls, (std::vector<std::string>{"optIn", "project_opened"}));
    }

    recorded_ = {};
    defaults_.setValue("shareUsageData", false);
    const ScopedEnvironment host("TAVRIN_ANALYTICS_HOST", std::string("https://events.example"));
    Analytics analytics(defaults_, factory());
    analytics.start();
    EXPECT_TRUE(recorded_.configurations.at(0).optedOut);
    EXPECT_EQ(recorded_.configurations[0].host, "https://events.example");
    EXPECT_EQ(recorded_.configurations[0].flushAt, 1);
    analytics.track(Event::screenshotShared("png"));
    analytics.setEnabled(true);
    analytics.track(Event::screenshotShared("png"));
    EXPECT_EQ(recorded_.calls, (std::vector<std::string>{"optOut", "optIn", "screenshot_shared"}));
    EXPECT_EQ(defaults_.value("shareUsageData").toBool(), true);
}

TEST_F(UsageAnalytics, MilestonesPassOncePerUserAndExistingUsersHavePassedThem) {
    EXPECT_TRUE(Analytics::consumeIsFirst(defaults_, Analytics::Milestone::recording));
    EXPECT_FALSE(Analytics::consumeIsFirst(defaults_, Analytics::Milestone::recording));
    EXPECT_TRUE(Analytics::consumeIsFirst(defaults_, Analytics::Milestone::export_));
    EXPECT_FALSE(Analytics::consumeIsFirst(defaults_, Analytics::Milestone::export_));

    QSettings existing(QString::fromStdString((folder_ / "existing.ini").string()), QSettings::IniFormat);
    existing.setValue("lastProjectPath", "/p/A.tavrin");
    Analytics::seedForExistingUsers(existing);
    EXPECT_FALSE(Analytics::consumeIsFirst(existing, Analytics::Milestone::recording));
    EXPECT_FALSE(Analytics::consumeIsFirst(existing, Analytics::Milestone::export_));

    // Seeding happens once: a project opened later doesn't take a first away.
    QSettings fresh(QString::fromStdString((folder_ / "fresh.ini").string()), QSettings::IniFormat);
    Analytics::seedForExistingUsers(fresh);
    fresh.setValue("lastProjectPath", "/p/B.tavrin");
    Analytics::seedForExistingUsers(fresh);
    EXPECT_TRUE(Analytics::consumeIsFirst(fresh, Analytics::Milestone::recording));
}

TEST(AnalyticsHTTPClient, PostsEventsToTheHostOnlyWhenOneIsConfigured) {
    testing::ShareService& service = testing::ShareService::shared();
    service.reset();
    AnalyticsClient::Configuration configuration;
    configuration.token = std::string(48, 'T');
    configuration.host = service.analyticsHost();
    configuration.flushAt = 1;
    configuration.allowsLoopbackHTTPForTests = true;
    {
        const auto client = Analytics::httpClient(configuration, "ID-1");
        client->capture("project_opened", {{"format", "tavrin"}});
        client->optOut();
        client->capture("screenshot_shared", {{"format", "png"}});
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::vector<testing::ShareService::Post> posts;
    while ((posts = service.received("analytics/events")).size() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(posts.size(), 2u);
    std::vector<std::string> events;
    for (const auto& post : posts) {
        const JSONTree body = JSONTree::parse(post.body);
        EXPECT_EQ(body.find("token")->string(), configuration.token);
        for (const JSONTree& entry : *body.find("batch")->arrayIf()) {
            events.push_back(*entry.find("event")->string());
            EXPECT_EQ(entry.find("distinctID")->string(), "ID-1");
        }
    }
    EXPECT_EQ(events, (std::vector<std::string>{"application_opened", "project_opened"}));
    EXPECT_EQ(*JSONTree::parse(posts[1].body).find("batch")->arrayIf()->at(0).find("properties"),
              JSONTree(JSONTree::Object{{"format", "tavrin"}}));

    // No token, a host that isn't https, or the test option missing: nothing leaves.
    for (const auto& change : std::vector<std::function<void(AnalyticsClient::Configuration&)>>{
             [](auto& c) { c.token.clear(); },
             [](auto& c) { c.host = "http://events.example"; },
             [](auto& c) { c.allowsLoopbackHTTPForTests = false; },
         }) {
        AnalyticsClient::Configuration refused = configuration;
        change(refused);
        Analytics::httpClient(refused, "ID-2")->capture("project_opened", {});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(service.received("analytics/events").size(), 2u);
}

}  // namespace
}  // namespace tavrin
