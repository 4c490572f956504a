#include "TavrinCore/AI/Tutorial/HumanPace.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>

#include "TavrinCore/AI/TextRules.h"

namespace tavrin {

namespace {

double smoothstep(double t) { return t * t * (3 - 2 * t); }

bool pausesTyping(const std::string& character) {
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(character);
    const UChar32 c = unicode.char32At(0);
    return u_isUWhiteSpace(c) || u_ispunct(c);
}

}  // namespace

std::array<std::int32_t, ScrollPace::stepCount> ScrollPace::pixelSteps(double dy) {
    constexpr double limit = 10000;
    const double total = std::isfinite(dy) ? std::round(std::clamp(dy, -limit, limit)) : 0;
    std::array<std::int32_t, stepCount> steps{};
    double previous = 0;
    for (std::size_t k = 1; k <= stepCount; ++k) {
        const double t = static_cast<double>(k) / stepCount;
        const double cumulative = std::round(total * smoothstep(t));
        steps[k - 1] = static_cast<std::int32_t>(cumulative - previous);
        previous = cumulative;
    }
    return steps;
}

double HumanPace::glideDuration(double distance) { return std::clamp(distance / 1800 + 0.45, 0.45, 1.2); }

std::vector<Point> HumanPace::glide(Point from, Point to) {
    constexpr int fallbackSteps = 27;
    const double duration = glideDuration(std::hypot(to.x - from.x, to.y - from.y));
    const int n = std::isnan(duration) ? fallbackSteps : static_cast<int>(std::ceil(duration * 60 - 1e-9));
    std::vector<Point> points{from};
    for (int i = 1; i < n; ++i) {
        const double s = smoothstep(static_cast<double>(i) / n);
        points.push_back({from.x + s * (to.x - from.x), from.y + s * (to.y - from.y)});
    }
    points.push_back(to);
    return points;
}

std::vector<double> HumanPace::typingDelays(std::string_view text) {
    std::vector<double> delays;
    std::uint64_t k = 0;
    for (const auto& character : TextRules::characters(text)) {
        ++k;
        if (pausesTyping(character)) {
            delays.push_back(220);
        } else {
            const auto r = static_cast<double>((k * 2654435761ULL) % 1000);
            delays.push_back(70 + (r / 999 * 30 - 15));
        }
    }
    return delays;
}

double HumanPace::readingSeconds(std::string_view text) {
    return std::clamp(static_cast<double>(TextRules::characterCount(TextRules::trimmed(text))) * 0.06, 1.2, 7.0);
}

}  // namespace tavrin
