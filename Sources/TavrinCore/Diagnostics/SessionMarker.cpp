#include "TavrinCore/Diagnostics/SessionMarker.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "TavrinCore/Diagnostics/Diagnostics.h"
#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Platform/FileBytes.h"
#include "TavrinCore/Platform/FolderListing.h"

namespace tavrin {

namespace {

namespace fs = std::filesystem;

// 2001-01-01 00:00:00 UTC, the epoch of stored dates.
constexpr std::chrono::seconds referenceEpoch(978'307'200);
// A process of the same identifier launched this far from a marker's start is another process.
constexpr std::chrono::seconds sameLaunch(60);

double referenceSeconds(SessionMarker::Clock::time_point time) {
    return std::chrono::duration<double>(time.time_since_epoch() - referenceEpoch).count();
}

SessionMarker::Clock::time_point fromReferenceSeconds(double seconds) {
    const auto since = std::chrono::round<std::chrono::microseconds>(std::chrono::duration<double>(seconds));
    return SessionMarker::Clock::time_point(referenceEpoch + since);
}

// The fields after the command of /proc/<pid>/stat, which the command's closing parenthesis ends.
std::optional<std::vector<std::string>> statFields(std::int32_t pid) {
    const auto text = FileBytes::read("/proc/" + std::to_string(pid) + "/stat");
    if (!text) {
        return std::nullopt;
    }
    const std::size_t close = text->rfind(')');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    std::vector<std::string> fields;
    std::size_t at = close + 1;
    while (at < text->size()) {
        while (at < text->size() && (*text)[at] == ' ') {
            ++at;
        }
        const std::size_t end = std::min(text->find(' ', at), text->size());
        if (end > at) {
            fields.push_back(text->substr(at, end - at));
        }
        at = end;
    }
    return fields;
}

std::optional<SessionMarker::Clock::time_point> bootTime() {
    const auto text = FileBytes::read("/proc/stat");
    if (!text) {
        return std::nullopt;
    }
    const std::size_t at = text->find("\nbtime ");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    return SessionMarker::Clock::time_point(std::chrono::seconds(std::atoll(text->c_str() + at + 7)));
}

}  // namespace

std::string SessionMarker::Contents::encoded() const {
    JSONTree::Object object{
        {"version", version},
        {"build", build},
        {"started", referenceSeconds(started)},
        {"pid", pid},
    };
    if (recordingProject) {
        object.emplace("recordingProject", *recordingProject);
    }
    return JSONTree::data(JSONTree(std::move(object)), false);
}

std::optional<SessionMarker::Contents> SessionMarker::Contents::decode(std::string_view bytes) {
    try {
        const JSONTree tree = JSONTree::parse(bytes);
        const JSONTree* version = tree.find("version");
        const JSONTree* build = tree.find("build");
        const JSONTree* started = tree.find("started");
        const JSONTree* pid = tree.find("pid");
        if (!version || !version->stringIf() || !build || !build->stringIf() || !started || !started->number() ||
            !std::isfinite(*started->number()) || !pid || !pid->integerIf() || *pid->integerIf() < INT32_MIN ||
            *pid->integerIf() > INT32_MAX) {
            return std::nullopt;
        }
        Contents contents;
        contents.version = *version->stringIf();
        contents.build = *build->stringIf();
        contents.started = fromReferenceSeconds(*started->number());
        contents.pid = static_cast<std::int32_t>(*pid->integerIf());
        if (const JSONTree* project = tree.find("recordingProject")) {
            if (!project->stringIf()) {
                return std::nullopt;
            }
            contents.recordingProject = *project->stringIf();
        }
        return contents;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<SessionMarker::RunningProcess> SessionMarker::systemProcess(std::int32_t pid) {
    if (pid <= 0) {
        return std::nullopt;
    }
    const auto fields = statFields(pid);
    // state is the first field after the command, starttime the twentieth.
    if (!fields || fields->empty()) {
        return std::nullopt;
    }
    RunningProcess process;
    process.terminated = (*fields)[0] == "Z" || (*fields)[0] == "X";
    const long ticks = ::sysconf(_SC_CLK_TCK);
    const auto boot = bootTime();
    if (fields->size() > 19 && ticks > 0 && boot) {
        const double seconds = std::strtod((*fields)[19].c_str(), nullptr) / static_cast<double>(ticks);
        process.launched = *boot + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }
    return process;
}

SessionMarker& SessionMarker::shared() {
    static SessionMarker marker(Diagnostics::supportFolder());
    return marker;
}

SessionMarker::SessionMarker(fs::path supportFolder, std::int32_t pid, ProcessLookup lookup)
    : supportFolder_(std::move(supportFolder)), pid_(pid), lookup_(std::move(lookup)) {}

std::int32_t SessionMarker::currentPID() {
    return static_cast<std::int32_t>(::getpid());
}

fs::path SessionMarker::url() const {
    return supportFolder_ / "Sessions" / (std::to_string(pid_) + ".json");
}

std::optional<SessionMarker::Contents> SessionMarker::current() const {
    std::lock_guard lock(mutex_);
    return current_;
}

std::vector<SessionMarker::Contents> SessionMarker::begin() {
    std::error_code ignored;
    fs::remove(supportFolder_ / "session.json", ignored);

    const fs::path sessions = supportFolder_ / "Sessions";
    std::vector<Contents> ended;
    for (const std::string& name : FolderListing::names(sessions)) {
        const fs::path file = sessions / name;
        if (file.extension() != ".json") {
            continue;
        }
        const auto bytes = FileBytes::read(file);
        const auto marker = bytes ? Contents::decode(*bytes) : std::nullopt;
        if (!marker) {
            fs::remove(file, ignored);
            continue;
        }
        if (marker->pid == pid_) {
            continue;
        }
        const auto process = lookup_(marker->pid);
        const bool stillRunning = process && !process->terminated &&
                                  (!process->launched || std::chrono::abs(*process->launched - marker->started) <
                                                             std::chrono::duration_cast<Clock::duration>(sameLaunch));
        if (stillRunning) {
            continue;
        }
        ended.push_back(*marker);
        fs::remove(file, ignored);
    }

    {
        std::lock_guard lock(mutex_);
        // To the microsecond, which the stored number keeps exactly.
        const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(Clock::now());
        current_ = Contents{Diagnostics::version(), Diagnostics::build(), now, pid_, std::nullopt};
        writeLocked();
    }
    std::stable_sort(ended.begin(), ended.end(),
                     [](const Contents& a, const Contents& b) { return a.started > b.started; });
    return ended;
}

void SessionMarker::setRecording(const std::optional<fs::path>& package) {
    std::lock_guard lock(mutex_);
    if (!current_) {
        return;
    }
    current_->recordingProject = package ? std::optional<std::string>(package->string()) : std::nullopt;
    writeLocked();
}

void SessionMarker::end() {
    std::lock_guard lock(mutex_);
    if (!current_) {
        return;
    }
    current_.reset();
    std::error_code ignored;
    fs::remove(url(), ignored);
}

void SessionMarker::write() {
    std::lock_guard lock(mutex_);
    writeLocked();
}

void SessionMarker::writeLocked() {
    if (!current_) {
        return;
    }
    const std::string bytes = current_->encoded();
    std::error_code ignored;
    fs::create_directories(supportFolder_ / "Sessions", ignored);
    try {
        AtomicFile::write(url(), bytes);
    } catch (const std::exception&) {
    }
}

}  // namespace tavrin
