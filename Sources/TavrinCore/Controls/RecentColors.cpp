#include "TavrinCore/Controls/RecentColors.h"

#include <algorithm>
#include <cctype>

namespace tavrin::RecentColors {

std::vector<std::string> list(std::string_view stored) {
    std::vector<std::string> entries;
    size_t start = 0;
    while (start <= stored.size()) {
        const size_t comma = std::min(stored.find(',', start), stored.size());
        if (comma > start) {
            entries.emplace_back(stored.substr(start, comma - start));
        }
        start = comma + 1;
    }
    return entries;
}

std::string adding(std::string_view color, std::string_view stored) {
    std::string lower(color);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    std::vector<std::string> entries{lower};
    for (std::string& entry : list(stored)) {
        if (entry != lower && int(entries.size()) < capacity) {
            entries.push_back(std::move(entry));
        }
    }
    std::string joined;
    for (const std::string& entry : entries) {
        joined += (joined.empty() ? "" : ",") + entry;
    }
    return joined;
}

}  // namespace tavrin::RecentColors
