#include "TavrinCore/Diagnostics/Analytics.h"

#include <QSettings>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "TavrinCore/Foundation/ISODate.h"
#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Foundation/UUID.h"
#include "TavrinCore/Platform/SerialQueue.h"
#include "TavrinCore/Platform/WebAddress.h"
#include "TavrinCore/Sharing/HTTPSession.h"

namespace tavrin {

namespace {

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

std::string settingText(QSettings& defaults, const char* key) {
    const QVariant value = defaults.value(key);
    return value.typeId() == QMetaType::QString ? value.toString().toStdString() : std::string();
}

bool settingBool(QSettings& defaults, const char* key, bool fallback) {
    const QVariant value = defaults.value(key);
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    // The settings file holds text: only the words a Boolean is written as count.
    if (value.typeId() == QMetaType::QString && (value.toString() == "true" || value.toString() == "false")) {
        return value.toString() == "true";
    }
    return fallback;
}

std::string_view formatName(Analytics::Event::ExportFormat format) {
    return format == Analytics::Event::ExportFormat::gif ? "gif" : "mp4";
}

std::string_view targetName(Analytics::Event::ExportTarget target) {
    switch (target) {
        case Analytics::Event::ExportTarget::clipboard:
            return "clipboard";
        case Analytics::Event::ExportTarget::link:
            return "link";
        case Analytics::Event::ExportTarget::file:
            break;
    }
    return "file";
}

void merge(AnalyticsProperties& into, const AnalyticsProperties& from) {
    for (const auto& [key, value] : from) {
        into.emplace(key, value);
    }
}

JSONTree json(const AnalyticsProperties& properties) {
    JSONTree::Object object;
    for (const auto& [key, value] : properties) {
        std::visit([&, &key = key](const auto& v) { object.emplace(key, JSONTree(v)); }, value);
    }
    return JSONTree(std::move(object));
}

// Batches events and posts them from a queue of its own; failures are dropped.
class HTTPClient final : public AnalyticsClient {
public:
    HTTPClient(Configuration configuration, std::string distinctID)
        : configuration_(std::move(configuration)),
          distinctID_(std::move(distinctID)),
          optedOut_(configuration_.optedOut) {
        if (configuration_.capturesLifecycle) {
            capture("application_opened", {});
        }
    }

    // The queue, going away last, still sends what was given to it.
    ~HTTPClient() override { flush(); }

    void capture(const std::string& event, const AnalyticsProperties& properties) override {
        if (optedOut_ || configuration_.host.empty() || configuration_.token.empty()) {
            return;
        }
        JSONTree::Object entry{
            {"event", event},
            {"distinctID", distinctID_},
            {"time", ISODate::now()},
            {"properties", json(properties)},
        };
        bool full = false;
        {
            std::lock_guard lock(mutex_);
            pending_.emplace_back(std::move(entry));
            full = static_cast<int>(pending_.size()) >= std::max(1, configuration_.flushAt);
        }
        if (full) {
            flush();
        }
    }

    void optIn() override { optedOut_ = false; }
    void optOut() override {
        optedOut_ = true;
        std::lock_guard lock(mutex_);
        pending_.clear();
    }

private:
    void flush() {
        JSONTree::Array batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(pending_);
        }
        if (batch.empty()) {
            return;
        }
        HTTPRequest request;
        request.method = "POST";
        request.url = WebAddress::appendingPath(configuration_.host, "events");
        request.timeoutSeconds = 30;
        request.headers = {{"Content-Type", "application/json"}};
        request.body = std::make_shared<const std::string>(JSONTree::data(
            JSONTree(JSONTree::Object{{"token", configuration_.token}, {"batch", JSONTree(std::move(batch))}}), false));
        queue_.async([request = std::move(request)] {
            try {
                HTTPSession::shared().perform(request);
            } catch (const std::exception&) {
            }
        });
    }

    Configuration configuration_;
    std::string distinctID_;
    std::atomic<bool> optedOut_;
    std::mutex mutex_;
    JSONTree::Array pending_;
    SerialQueue queue_{"analytics"};
};

}  // namespace

Analytics::Event Analytics::Event::recordingFinished(std::string source, std::int64_t seconds, bool isFirst) {
    return {"recording_finished", {{"source", std::move(source)}, {"duration_s", seconds}, {"is_first", isFirst}}};
}

Analytics::Event Analytics::Event::recordingFailed(std::string source, std::string stage,
                                                   const AnalyticsErrorInfo& error) {
    Event event{"recording_failed", {{"source", std::move(source)}, {"stage", std::move(stage)}}};
    merge(event.properties, error.properties());
    return event;
}

Analytics::Event Analytics::Event::projectOpened(std::string format) {
    return {"project_opened", {{"format", std::move(format)}}};
}

Analytics::Event Analytics::Event::exportFinished(ExportFormat format, ExportTarget target, std::int64_t height,
                                                  std::int64_t fps, const AnalyticsProperties& features, bool isFirst) {
    Event event{"export_finished",
                {{"format", std::string(formatName(format))},
                 {"target", std::string(targetName(target))},
                 {"height", height},
                 {"fps", fps},
                 {"is_first", isFirst}}};
    merge(event.properties, features);
    return event;
}

Analytics::Event Analytics::Event::exportFailed(ExportFormat format, ExportTarget target,
                                                const AnalyticsErrorInfo& error) {
    Event event{"export_failed", {{"format", std::string(formatName(format))}, {"target", std::string(targetName(target))}}};
    merge(event.properties, error.properties());
    return event;
}

Analytics::Event Analytics::Event::exportH264Encoder(std::int64_t cpuRuns, std::int64_t hardwareRuns,
                                                     const std::optional<std::string>& fallbackReason) {
    return {
        "export_h264_encoder",
        {{"cpu_runs", cpuRuns}, {"hardware_runs", hardwareRuns}, {"fallback_reason", fallbackReason.value_or("none")}}};
}

Analytics::Event Analytics::Event::screenshotCaptured(std::string mode) {
    return {"screenshot_captured", {{"mode", std::move(mode)}}};
}

Analytics::Event Analytics::Event::screenshotShared(std::string format) {
    return {"screenshot_shared", {{"format", std::move(format)}}};
}

Analytics::Event Analytics::Event::screenshotShareFailed(const AnalyticsErrorInfo& error) {
    return {"screenshot_share_failed", error.properties()};
}

bool Analytics::consumeIsFirst(QSettings& defaults, Milestone milestone) {
    const char* key = milestone == Milestone::recording ? "analytics.didFirst.recording" : "analytics.didFirst.export";
    if (settingBool(defaults, key, false)) {
        return false;
    }
    defaults.setValue(key, true);
    return true;
}

void Analytics::seedForExistingUsers(QSettings& defaults) {
    if (settingBool(defaults, "analytics.seeded", false)) {
        return;
    }
    defaults.setValue("analytics.seeded", true);
    if (defaults.value("lastProjectPath").typeId() == QMetaType::QString) {
        defaults.setValue("analytics.didFirst.recording", true);
        defaults.setValue("analytics.didFirst.export", true);
    }
}

std::unique_ptr<AnalyticsClient> Analytics::httpClient(const AnalyticsClient::Configuration& configuration,
                                                       const std::string& distinctID) {
    AnalyticsClient::Configuration checked = configuration;
    if (!WebAddress::isAllowed(checked.host) ||
        (!WebAddress::isSecure(checked.host) && !checked.allowsLoopbackHTTPForTests)) {
        checked.host.clear();
    }
    return std::make_unique<HTTPClient>(std::move(checked), distinctID);
}

Analytics::Analytics(QSettings& defaults, ClientFactory factory) : defaults_(defaults), factory_(std::move(factory)) {
    if (!factory_) {
        factory_ = [this](const AnalyticsClient::Configuration& configuration) {
            std::string id = settingText(defaults_, "TavrinAnalyticsID");
            if (!UUID::parse(id)) {
                id = UUID::random().string();
                defaults_.setValue("TavrinAnalyticsID", QString::fromStdString(id));
            }
            return httpClient(configuration, id);
        };
    }
}

Analytics::~Analytics() = default;

bool Analytics::isAvailable() {
    const auto value = environment("TAVRIN_ANALYTICS");
    return !value || *value == "1";
}

bool Analytics::isEnabled() const {
    return settingBool(defaults_, "shareUsageData", true);
}

void Analytics::setEnabled(bool enabled) {
    defaults_.setValue("shareUsageData", enabled);
    if (client_) {
        enabled ? client_->optIn() : client_->optOut();
    }
}

void Analytics::start() {
    if (!isAvailable() || client_) {
        return;
    }
    seedForExistingUsers(defaults_);
    AnalyticsClient::Configuration configuration;
    configuration.token = settingText(defaults_, "TavrinAnalyticsToken");
    const auto host = environment("TAVRIN_ANALYTICS_HOST");
    configuration.host = host ? *host : settingText(defaults_, "TavrinAnalyticsHost");
    if (host) {
        configuration.flushAt = 1;
    }
    configuration.capturesLifecycle = true;
    configuration.capturesErrors = false;
    const bool enabled = isEnabled();
    configuration.optedOut = !enabled;
    client_ = factory_(configuration);
    defaults_.setValue("shareUsageData", enabled);
    enabled ? client_->optIn() : client_->optOut();
}

void Analytics::track(const Event& event) {
    if (client_ && isEnabled()) {
        client_->capture(event.name, event.properties);
    }
}

}  // namespace tavrin
