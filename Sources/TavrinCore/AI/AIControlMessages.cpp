#include "TavrinCore/AI/AIControlMessages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "TavrinCore/Foundation/UUID.h"
#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Platform/FileDescriptor.h"
#include "TavrinCore/Platform/RuntimeDirectory.h"
#include "TavrinCore/Platform/UserFolders.h"

namespace tavrin::AIControlMessages {

namespace {

std::string standardized(const std::string& path) {
    std::string text = std::filesystem::path(path).lexically_normal().string();
    if (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

std::optional<std::string> realPath(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) {
        return std::nullopt;
    }
    return std::string(resolved);
}

std::string expandTilde(const std::string& path) {
    if (path == "~" || path.starts_with("~/")) {
        return UserFolders::home().string() + path.substr(1);
    }
    return path;
}

std::string normalizedForComparison(const std::string& path) {
    std::string absolute = expandTilde(path);
    if (!absolute.empty() && absolute.front() != '/') {
        std::error_code error;
        absolute = (std::filesystem::current_path(error) / absolute).string();
    }
    const std::string plain = standardized(absolute);
    if (const auto resolved = realPath(plain)) {
        return *resolved;
    }
    const std::filesystem::path asPath(plain);
    if (const auto parent = realPath(asPath.parent_path().string())) {
        return (parent->size() > 1 ? *parent : std::string()) + "/" + asPath.filename().string();
    }
    return plain;
}

}  // namespace

std::string didntStart(std::string_view reason) { return "Tavrin didn't start: " + std::string(reason); }

std::string linkFailed(std::string_view reason) {
    return "The link export failed: " + std::string(reason) + " The link was deleted.";
}

std::string durationLabel(double ms) {
    const auto tenths = static_cast<long long>(std::floor(ms / 100));
    char text[64];
    std::snprintf(text, sizeof text, "%lld:%02lld.%lld", tenths / 600, (tenths / 10) % 60, tenths % 10);
    return text;
}

std::string linkExported(std::string_view url, std::string_view title, double durationMs) {
    return "Shared link: " + std::string(url) + "\nTitle: " + std::string(title) + "\nDuration: " +
           durationLabel(durationMs) +
           "\nIt's on the person's clipboard and in Tavrin's Settings → Links, where it can be deleted.";
}

std::string noRecordingWithin(double seconds) {
    return "No recording finished within " + std::to_string(std::llround(seconds)) + " s.";
}

std::string projectOpen(const std::filesystem::path& project) {
    return "Close " + project.stem().string() + " in Tavrin first, or ask me to edit it after you close it.";
}

std::string sessionStatus(std::string_view phase, const std::optional<std::string>& sentence,
                          std::optional<std::int64_t> nextStep, std::int64_t stepCount, bool guide) {
    const std::string count = std::to_string(stepCount) + " step" + (stepCount == 1 ? "" : "s");
    const std::string next = nextStep ? " Step " + std::to_string(*nextStep + 1) + " of " + std::to_string(stepCount) +
                                            " is next."
                                      : std::string();
    if (phase == "awaiting_approval") {
        return "Waiting for the person to approve the script (" + count + ").";
    }
    if (phase == "approved") {
        return "Approved (" + count + "). Start the " + (guide ? "guide" : "take") + ".";
    }
    if (phase == "recording") {
        return (guide ? "Running the guide." : "Recording the take.") + next;
    }
    if (phase == "finished") {
        return guide ? std::string(guideFinished)
                     : std::string("Every step of the take is done. End the session to save the recording.");
    }
    if (phase == "stopped") {
        return sentence.value_or("Stopped.");
    }
    if (phase == "declined") {
        return "The person declined.";
    }
    return std::string(phase);
}

std::optional<std::string> startRefusal(const AIRecordTarget& target, bool isBusy, bool screenAllowed,
                                        const std::set<std::uint32_t>& windowIDs,
                                        const std::set<std::uint32_t>& displayIDs) {
    if (isBusy) {
        return std::string(busy);
    }
    if (!screenAllowed) {
        return std::string(noScreenPermission);
    }
    switch (target.kind) {
    case AIRecordTarget::Kind::window:
        if (windowIDs.contains(target.windowID)) {
            return std::nullopt;
        }
        return std::string(windowGone);
    case AIRecordTarget::Kind::area:
        if (target.width < 150 || target.height < 150) {
            return std::string(areaTooSmall);
        }
        return std::nullopt;
    case AIRecordTarget::Kind::display:
    case AIRecordTarget::Kind::apps:
        if (!target.displayID || displayIDs.contains(*target.displayID)) {
            return std::nullopt;
        }
        return std::string(displayGone);
    }
    return std::nullopt;
}

std::filesystem::path screenshotFolder() { return RuntimeDirectory::path(); }

bool isScreenshotFile(const std::string& path, const std::filesystem::path& temporaryDirectory) {
    const std::filesystem::path file = std::filesystem::path(path).lexically_normal();
    if (standardized(file.parent_path().string()) != standardized(temporaryDirectory.string())) {
        return false;
    }
    return file.filename().string().starts_with(screenshotPrefix) && file.extension() == ".png";
}

std::optional<std::string> writeScreenshot(std::string_view png, const std::filesystem::path& folder) {
    const auto path = folder / (std::string(screenshotPrefix) + UUID::random().string() + ".png");
    try {
        AtomicFile::write(path, png);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return path.string();
}

std::optional<std::string> takeScreenshot(const std::string& path, const std::filesystem::path& folder) {
    if (!isScreenshotFile(path, folder)) {
        return std::nullopt;
    }
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat info {};
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        return std::nullopt;
    }
    auto bytes = FileDescriptor::readAll(fd.get());
    if (bytes) {
        ::unlink(path.c_str());
    }
    return bytes;
}

bool samePath(const std::string& a, const std::string& b) { return normalizedForComparison(a) == normalizedForComparison(b); }

}  // namespace tavrin::AIControlMessages
