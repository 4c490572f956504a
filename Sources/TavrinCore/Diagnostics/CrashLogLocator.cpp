#include "TavrinCore/Diagnostics/CrashLogLocator.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include "TavrinCore/Diagnostics/SystemCrashReport.h"
#include "TavrinCore/Foundation/JSONText.h"
#include "TavrinCore/Platform/FileBytes.h"
#include "TavrinCore/Platform/FileSystem.h"
#include "TavrinCore/Platform/UserFolders.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

bool isReportOf(std::int32_t pid, const fs::path& file) {
    const std::optional<std::string> text = FileBytes::read(file);
    if (!text || !jsontext::isValidUTF8(*text)) {
        return false;
    }
    try {
        return SystemCrashReport(*text).pid == pid;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

fs::path CrashLogLocator::defaultFolder() {
    return UserFolders::state() / "DiagnosticReports";
}

std::vector<fs::path> CrashLogLocator::logs(std::int32_t pid, std::string_view executable,
                                            std::chrono::system_clock::time_point since, const fs::path& folder) {
    std::vector<fs::path> entries;
    for (const fs::path& candidate : {folder, folder / "Retired"}) {
        std::error_code error;
        for (fs::directory_iterator it(candidate, error), end; !error && it != end; it.increment(error)) {
            entries.push_back(it->path());
        }
    }

    const std::string prefix = std::string(executable) + "-";
    const auto earliest = since - std::chrono::seconds(1);
    std::vector<fs::path> accepted;
    for (const fs::path& entry : entries) {
        const std::string name = entry.filename().string();
        if (entry.extension() != ".ips" || !name.starts_with(prefix)) {
            continue;
        }
        const auto modified = FileSystem::modificationDate(entry);
        if (!modified || *modified < earliest) {
            continue;
        }
        if (isReportOf(pid, entry)) {
            accepted.push_back(entry);
        }
    }
    std::stable_sort(accepted.begin(), accepted.end(),
                     [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    return accepted;
}

}  // namespace tavrin
