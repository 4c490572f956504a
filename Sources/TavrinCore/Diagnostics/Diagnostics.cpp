#include "TavrinCore/Diagnostics/Diagnostics.h"

#include <sys/utsname.h>

#include <optional>
#include <string_view>
#include <system_error>

#include "TavrinCore/Assets/Brand.h"
#include "TavrinCore/Foundation/JSONText.h"
#include "TavrinCore/Platform/FileBytes.h"
#include "TavrinCore/Platform/UserFolders.h"

namespace tavrin::Diagnostics {

namespace {

constexpr std::string_view architecture =
#if defined(__x86_64__)
    "x86_64";
#elif defined(__aarch64__)
    "arm64";
#elif defined(__i386__)
    "i386";
#else
    "unknown";
#endif

std::string trimmed(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\0')) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

// The value of PRETTY_NAME in os-release, with its quotes taken off.
std::optional<std::string> prettyName() {
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        const auto text = FileBytes::read(path);
        if (!text) {
            continue;
        }
        std::string_view rest = *text;
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            constexpr std::string_view key = "PRETTY_NAME=";
            if (!line.starts_with(key)) {
                continue;
            }
            line.remove_prefix(key.size());
            if (line.size() >= 2 && (line.front() == '"' || line.front() == '\'') && line.back() == line.front()) {
                line = line.substr(1, line.size() - 2);
            }
            return std::string(line);
        }
    }
    return std::nullopt;
}

std::string productName() {
    const auto text = FileBytes::read("/sys/class/dmi/id/product_name");
    std::string name = text ? trimmed(*text) : std::string();
    return name.empty() ? "unknown" : jsontext::repairUTF8(name);
}

}  // namespace

std::filesystem::path supportFolder() {
    return UserFolders::data();
}

std::string version() {
    return Brand::version.empty() ? "dev" : std::string(Brand::version);
}

std::string build() {
    return "0";
}

std::string systemSummary() {
    static const std::string summary = [] {
        utsname names{};
        const std::string release = ::uname(&names) == 0 ? std::string(names.release) : std::string("unknown");
        return "Linux " + release + " (" + jsontext::repairUTF8(prettyName().value_or("unknown")) + "), " +
               productName() + " (" + std::string(architecture) + ")";
    }();
    return summary;
}

std::string executableName() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string name = error ? std::string() : self.filename().string();
    return name.empty() ? "Tavrin" : name;
}

}  // namespace tavrin::Diagnostics
