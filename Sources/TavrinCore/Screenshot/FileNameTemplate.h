#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// A user-editable template of capture file names: literal text and placeholders of date parts, the captured
// application and window, a running counter and random text.
struct FileNameTemplate {
    std::vector<std::string> tokens;
    bool utc = false;

    // The longest expanded name in user-perceived characters, and in bytes so that "@3x.tavrinshot" still fits a
    // file name of 255 bytes.
    static constexpr std::size_t maxLength = 240;
    static constexpr std::size_t maxBytes = 241;
    static constexpr std::size_t maxFileNameBytes = 255;

    static const std::vector<std::string>& defaultTokens();
    static const std::set<std::string, std::less<>>& placeholders();

    // The expanded, sanitised and trimmed name, cut to maxLength characters and maxBytes bytes; possibly empty.
    // The counter and the random text are asked once for each of their placeholders, in token order.
    std::string name(std::chrono::system_clock::time_point date, const std::optional<std::string>& appName,
                     const std::optional<std::string>& windowTitle, const std::function<std::int64_t()>& nextIncrement,
                     const std::function<std::string()>& random = defaultRandom) const;

    static std::string defaultRandom();
    // "/" and then ":" become "-".
    static std::string sanitise(std::string_view name);
    static bool isPlaceholder(std::string_view token);
    // Line breaks removed from literal text, empty literals dropped and neighbouring literals joined.
    static std::vector<std::string> normalised(const std::vector<std::string>& tokens);
    // The first of "base.ext", "base 2.ext", "base 3.ext"... at which nothing exists in the folder. The base is
    // shortened on a character boundary when the name would pass 255 bytes. Creates nothing.
    static std::filesystem::path unique(std::string_view base, std::string_view ext,
                                        const std::filesystem::path& folder);
    static std::string retinaName(std::string_view name, double factor, bool suffix);
    static std::optional<double> retinaFactor(std::string_view name);
    static std::string strippingRetina(std::string_view name);
    // The longest prefix of whole user-perceived characters with at most the given characters and bytes.
    static std::string truncated(std::string_view text, std::size_t characters, std::size_t bytes);

    bool operator==(const FileNameTemplate&) const = default;
};

}  // namespace tavrin
