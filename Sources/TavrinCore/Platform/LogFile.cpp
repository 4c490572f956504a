#include "TavrinCore/Platform/LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLoggingCategory>
#include <QString>

#include <algorithm>
#include <memory>
#include <system_error>

#include "TavrinCore/Foundation/ISODate.h"
#include "TavrinCore/Platform/FileBytes.h"
#include "TavrinCore/Platform/UserFolders.h"

namespace tavrin {

namespace {

namespace fs = std::filesystem;

fs::path fileAt(const fs::path& folder, int index) {
    return folder / (index == 0 ? std::string("tavrin.log") : "tavrin." + std::to_string(index) + ".log");
}

LogFile* installed = nullptr;
QtMessageHandler previousHandler = nullptr;

std::string_view levelName(QtMsgType type) {
    switch (type) {
        case QtDebugMsg:
            return "debug";
        case QtInfoMsg:
            return "info";
        case QtWarningMsg:
            return "warning";
        case QtCriticalMsg:
            return "error";
        case QtFatalMsg:
            return "fault";
    }
    return "info";
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const std::string_view category = context.category ? context.category : "default";
    if (installed != nullptr && (category == "app.tavrin" || category.starts_with("app.tavrin."))) {
        installed->append(std::chrono::system_clock::now(), levelName(type), category, message.toStdString());
    }
    if (previousHandler != nullptr) {
        previousHandler(type, context, message);
    }
}

}  // namespace

LogFile::LogFile(fs::path folder, Limits limits) : folder_(std::move(folder)), limits_(limits) {
    std::error_code ignored;
    fs::create_directories(folder_, ignored);
    openCurrent();
}

LogFile::~LogFile() = default;

void LogFile::openCurrent() {
    fd_.reset(::open(fileAt(folder_, 0).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    struct stat status {};
    size_ = fd_ && ::fstat(fd_.get(), &status) == 0 ? status.st_size : 0;
}

void LogFile::rotate() {
    fd_.reset();
    std::error_code ignored;
    fs::remove(fileAt(folder_, limits_.keptFiles), ignored);
    for (int index = limits_.keptFiles - 1; index >= 0; --index) {
        fs::rename(fileAt(folder_, index), fileAt(folder_, index + 1), ignored);
    }
    if (limits_.keptFiles <= 0) {
        fs::remove(fileAt(folder_, 0), ignored);
    }
    openCurrent();
}

void LogFile::append(std::chrono::system_clock::time_point time, std::string_view level, std::string_view category,
                     std::string_view message) {
    std::string line = ISODate::withFractional(time);
    line += ' ';
    line += level;
    line += ' ';
    line += category;
    line += ": ";
    line += message;
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    line += '\n';

    std::lock_guard lock(mutex_);
    if (size_ > 0 && size_ + static_cast<std::int64_t>(line.size()) > limits_.fileBytes) {
        rotate();
    }
    if (fd_ && FileDescriptor::writeAll(fd_.get(), line)) {
        size_ += static_cast<std::int64_t>(line.size());
    }
}

fs::path LogFile::defaultFolder() {
    return UserFolders::state() / "Logs";
}

void LogFile::install(const fs::path& folder, Limits limits) {
    static std::unique_ptr<LogFile> file;
    if (file) {
        return;
    }
    file = std::make_unique<LogFile>(folder, limits);
    installed = file.get();
    previousHandler = qInstallMessageHandler(handleMessage);
}

void LogFile::install() { install(defaultFolder(), Limits{}); }

std::string LogFile::linesSince(const fs::path& folder, std::chrono::system_clock::time_point since) {
    const auto earliest = std::chrono::time_point_cast<std::chrono::milliseconds>(since);
    std::vector<int> indices;
    for (int index = 0; index < 1000; ++index) {
        std::error_code error;
        if (!fs::exists(fileAt(folder, index), error)) {
            if (index > 0) {
                break;
            }
            continue;
        }
        indices.push_back(index);
    }
    std::string out;
    for (auto index = indices.rbegin(); index != indices.rend(); ++index) {
        const auto text = FileBytes::read(fileAt(folder, *index));
        if (!text) {
            continue;
        }
        std::string_view rest = *text;
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            const std::string_view line = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            const auto stamp = ISODate::parse(line.substr(0, line.find(' ')));
            if (stamp && *stamp >= earliest) {
                out += line;
                out += '\n';
            }
        }
    }
    return out;
}

}  // namespace tavrin
