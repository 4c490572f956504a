#include "TavrinCore/Screenshot/ShotMeta.h"

#include <sys/utsname.h>

#include <cctype>

#include "TavrinCore/Assets/Brand.h"

namespace tavrin {

ShotMeta ShotMeta::current() {
    ShotMeta meta;
    meta.appVersion = Brand::version.empty() ? std::string("dev") : std::string(Brand::version);
    struct utsname name {};
    meta.systemVersion = systemVersionFromRelease(::uname(&name) == 0 ? std::string_view(name.release) : "");
    return meta;
}

std::string ShotMeta::systemVersionFromRelease(std::string_view release) {
    std::int64_t numbers[3] = {0, 0, 0};
    std::size_t at = 0;
    for (int part = 0; part < 3; ++part) {
        if (at >= release.size() || !std::isdigit(static_cast<unsigned char>(release[at]))) {
            break;
        }
        std::int64_t value = 0;
        while (at < release.size() && std::isdigit(static_cast<unsigned char>(release[at]))) {
            value = std::min<std::int64_t>(value * 10 + (release[at] - '0'), 999'999'999);
            ++at;
        }
        numbers[part] = value;
        if (at >= release.size() || release[at] != '.') {
            break;
        }
        ++at;
    }
    return std::to_string(numbers[0]) + "." + std::to_string(numbers[1]) + "." + std::to_string(numbers[2]);
}

}  // namespace tavrin
