#include "TavrinCore/AI/AIControlClient.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "TavrinCore/AI/AIControlMessages.h"
#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Platform/UnixSocket.h"

namespace tavrin {

namespace {

constexpr std::string_view cancelled = "Cancelled.";
constexpr std::string_view stoppedAnswering = "Tavrin stopped answering.";
constexpr std::string_view notUnderstood = "Tavrin answered with something this version doesn't understand.";

// Sleeps, or less when the token stops.
void pause(std::chrono::milliseconds duration, const std::stop_token& stop) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    wake.wait_for(lock, stop, duration, [] { return false; });
}

// Waits longer than a day are no waits any person makes; capping them keeps the deadline within the clock's range.
constexpr double longestWaitSeconds = 24 * 60 * 60;

// A wait in seconds held to 0 ... a day; a value that is not a number counts as a day.
double boundedSeconds(double seconds) {
    if (std::isnan(seconds)) {
        return longestWaitSeconds;
    }
    return std::clamp(seconds, 0.0, longestWaitSeconds);
}

std::chrono::steady_clock::duration boundedWait(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(boundedSeconds(seconds)));
}

}  // namespace

AIControlClient::AIControlClient(std::filesystem::path socket, Launch launch, double startTimeoutSeconds)
    : socket(std::move(socket)), launch(std::move(launch)), startTimeout(startTimeoutSeconds) {}

double AIControlClient::replyTimeout(const AIControlRequest& request) {
    using Kind = AIControlRequest::Kind;
    switch (request.kind) {
    case Kind::status:
    case Kind::listWindows:
    case Kind::isProjectOpen:
    case Kind::openProject:
    case Kind::readScreen:
    case Kind::sessionStatus: return 30;
    case Kind::startRecording:
    case Kind::startDemonstration: return 120;
    case Kind::waitForRecording:
    case Kind::waitForDemonstration:
        return (std::isfinite(request.timeoutS) && request.timeoutS > 0 ? request.timeoutS : 0) + 30;
    case Kind::beginTake: return static_cast<double>(std::max<std::int64_t>(request.countdown, 0)) + 60;
    case Kind::beginGuide: return 60;
    case Kind::endSession:
    case Kind::stopRecording: return 180;
    case Kind::takeScreenshot: return 220;
    case Kind::submitScript:
    case Kind::performStep: return 600;
    case Kind::exportLink: return 3600;
    }
    return 30;
}

std::optional<AIControlReply> AIControlClient::attempt(const AIControlRequest& request,
                                                       const std::stop_token& stop) const {
    auto connected = UnixSocket::connect(socket.string());
    if (auto* failure = std::get_if<UnixSocket::Failure>(&connected)) {
        if (failure->kind() == UnixSocket::Failure::Kind::pathTooLong) {
            return AIControlReply::failure(failure->what());
        }
        return std::nullopt;
    }
    const FileDescriptor fd = std::move(std::get<FileDescriptor>(connected));
    // A socket served by another user is not this user's Tavrin: never hand it a request.
    if (UnixSocket::peerUID(fd.get()) != serverUID.value_or(::geteuid())) {
        return std::nullopt;
    }
    if (stop.stop_requested()) {
        return AIControlReply::failure(std::string(cancelled));
    }
    if (!UnixSocket::writeAll(fd.get(), UnixSocket::encodeLine(request))) {
        return AIControlReply::failure(std::string(stoppedAnswering));
    }
    const auto deadline = UnixSocket::Clock::now() + boundedWait(replyTimeoutOverride.value_or(replyTimeout(request)));
    const auto line = UnixSocket::readLine(fd.get(), deadline, maxReplyBytes, [&] { return stop.stop_requested(); });
    if (stop.stop_requested()) {
        return AIControlReply::failure(std::string(cancelled));
    }
    if (!line) {
        if (request.kind == AIControlRequest::Kind::submitScript && UnixSocket::Clock::now() >= deadline) {
            return AIControlReply::failure(std::string(AIControlMessages::approvalTimedOut));
        }
        return AIControlReply::failure(std::string(stoppedAnswering));
    }
    try {
        return JSONTree::decode<AIControlReply>(JSONTree::parse(*line));
    } catch (const std::exception&) {
        return AIControlReply::failure(std::string(notUnderstood));
    }
}

std::optional<AIControlReply> AIControlClient::sendIfRunning(const AIControlRequest& request,
                                                             std::stop_token stop) const {
    return attempt(request, stop);
}

AIControlReply AIControlClient::send(const AIControlRequest& request, std::stop_token stop) const {
    if (auto reply = attempt(request, stop)) {
        return *reply;
    }
    if (launch) {
        try {
            launch();
        } catch (const std::exception& error) {
            return AIControlReply::failure(AIControlMessages::didntStart(error.what()));
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + boundedWait(startTimeout);
    while (std::chrono::steady_clock::now() < deadline) {
        if (stop.stop_requested()) {
            return AIControlReply::failure(std::string(cancelled));
        }
        pause(std::chrono::milliseconds(250), stop);
        if (auto reply = attempt(request, stop)) {
            return *reply;
        }
    }
    if (launch) {
        return AIControlReply::failure(AIControlMessages::didntStart(
            "it didn't answer within " + std::to_string(static_cast<long long>(boundedSeconds(startTimeout))) +
            " seconds. If an older Tavrin is running, quit it and try again."));
    }
    return AIControlReply::failure(AIControlMessages::didntStart("it isn't running."));
}

}  // namespace tavrin
