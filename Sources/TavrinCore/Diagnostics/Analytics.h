#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "TavrinCore/Diagnostics/AnalyticsErrorInfo.h"
#include "TavrinCore/Diagnostics/AnalyticsProperties.h"

class QSettings;

namespace tavrin {

// Receives usage events and sends them on its own; the events' way to the analytics service.
class AnalyticsClient {
public:
    struct Configuration {
        std::string token;
        std::string host;
        // Events waiting before they go out together.
        int flushAt = 20;
        bool capturesLifecycle = true;
        bool capturesErrors = false;
        bool optedOut = false;
        // For tests alone: a host on loopback may be plain http.
        bool allowsLoopbackHTTPForTests = false;
    };

    virtual ~AnalyticsClient() = default;
    virtual void capture(const std::string& event, const AnalyticsProperties& properties) = 0;
    virtual void optIn() = 0;
    virtual void optOut() = 0;
};

// Sends a small fixed set of usage events while the user allows it ("shareUsageData"). "TAVRIN_ANALYTICS" set to
// anything but "1" switches it off for the process. The service is a setting: "TAVRIN_ANALYTICS_HOST", else
// "TavrinAnalyticsHost", with the project token "TavrinAnalyticsToken"; both are empty unless a build or the user
// sets them, and nothing is sent without them.
class Analytics {
public:
    struct Event {
        std::string name;
        AnalyticsProperties properties;

        enum class ExportFormat { mp4, gif };
        enum class ExportTarget { file, clipboard, link };

        static Event recordingFinished(std::string source, std::int64_t seconds, bool isFirst);
        static Event recordingFailed(std::string source, std::string stage, const AnalyticsErrorInfo& error);
        static Event projectOpened(std::string format);
        static Event exportFinished(ExportFormat format, ExportTarget target, std::int64_t height, std::int64_t fps,
                                    const AnalyticsProperties& features, bool isFirst);
        static Event exportFailed(ExportFormat format, ExportTarget target, const AnalyticsErrorInfo& error);
        static Event exportH264Encoder(std::int64_t cpuRuns, std::int64_t hardwareRuns,
                                       const std::optional<std::string>& fallbackReason);
        static Event screenshotCaptured(std::string mode);
        static Event screenshotShared(std::string format);
        static Event screenshotShareFailed(const AnalyticsErrorInfo& error);

        bool operator==(const Event&) const = default;
    };

    enum class Milestone { recording, export_ };
    // True the first time for the milestone in these settings, false ever after.
    static bool consumeIsFirst(QSettings& defaults, Milestone milestone);
    // Once per user: a user who has opened a project before ("lastProjectPath") has passed both milestones.
    static void seedForExistingUsers(QSettings& defaults);

    using ClientFactory = std::function<std::unique_ptr<AnalyticsClient>(const AnalyticsClient::Configuration&)>;
    // Posts batches of events as JSON, {"token": ..., "batch": [{"event", "distinctID", "time", "properties"}]}, to
    // "<host>/events" over https with the install's anonymous identifier; with no usable host or no token it sends
    // nothing. The lifecycle event is "application_opened", captured when the client is made.
    static std::unique_ptr<AnalyticsClient> httpClient(const AnalyticsClient::Configuration& configuration,
                                                       const std::string& distinctID);

    // With no factory, the HTTP client with an anonymous identifier kept in "TavrinAnalyticsID".
    explicit Analytics(QSettings& defaults, ClientFactory factory = {});
    ~Analytics();

    static bool isAvailable();
    bool isEnabled() const;
    // What the usage-data switch does: stores the choice and opts the client in or out at once.
    void setEnabled(bool enabled);
    bool isStarted() const { return client_ != nullptr; }

    // Configures the client once, opted in or out as the user chose, and writes the choice back.
    void start();
    // Sends the event when started and enabled; otherwise drops it.
    void track(const Event& event);

private:
    QSettings& defaults_;
    ClientFactory factory_;
    std::unique_ptr<AnalyticsClient> client_;
};

}  // namespace tavrin
