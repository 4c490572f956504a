#include "TavrinCore/Foundation/ISODate.h"

#include <cstdio>

namespace tavrin::ISODate {

namespace {

// Reads exactly `count` digits at `at`, moving past them.
std::optional<int> digits(std::string_view text, std::size_t& at, int count) {
    if (at + static_cast<std::size_t>(count) > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[at + static_cast<std::size_t>(i)];
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    at += static_cast<std::size_t>(count);
    return value;
}

bool expect(std::string_view text, std::size_t& at, char c) {
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}

std::string format(Milliseconds time, bool fractional) {
    using namespace std::chrono;
    const sys_days day = floor<days>(time);
    const year_month_day date(day);
    const hh_mm_ss clock(time - day);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    std::string result = text;
    if (fractional) {
        std::snprintf(text, sizeof text, ".%03d", static_cast<int>(clock.subseconds().count()));
        result += text;
    }
    return result + "Z";
}

}  // namespace

std::string withFractional(std::chrono::system_clock::time_point time) {
    return withFractional(std::chrono::floor<std::chrono::milliseconds>(time));
}

std::string withFractional(Milliseconds time) { return format(time, true); }

std::string wholeSeconds(Milliseconds time) { return format(time, false); }

std::optional<Milliseconds> parse(std::string_view text, Fraction fraction) {
    using namespace std::chrono;
    std::size_t at = 0;
    const auto y = digits(text, at, 4);
    if (!y || !expect(text, at, '-')) {
        return std::nullopt;
    }
    const auto mo = digits(text, at, 2);
    if (!mo || !expect(text, at, '-')) {
        return std::nullopt;
    }
    const auto d = digits(text, at, 2);
    if (!d || !(expect(text, at, 'T') || expect(text, at, 't'))) {
        return std::nullopt;
    }
    const auto h = digits(text, at, 2);
    if (!h || !expect(text, at, ':')) {
        return std::nullopt;
    }
    const auto mi = digits(text, at, 2);
    if (!mi || !expect(text, at, ':')) {
        return std::nullopt;
    }
    const auto s = digits(text, at, 2);
    if (!s || *h > 23 || *mi > 59 || *s > 59) {
        return std::nullopt;
    }
    int millis = 0;
    if (expect(text, at, '.')) {
        if (fraction == Fraction::none) {
            return std::nullopt;
        }
        int scale = 100;
        const std::size_t first = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            millis += (text[at] - '0') * scale;
            scale /= 10;
            ++at;
        }
        if (at == first) {
            return std::nullopt;
        }
    } else if (fraction == Fraction::required) {
        return std::nullopt;
    }
    minutes offset{0};
    if (expect(text, at, 'Z') || expect(text, at, 'z')) {
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const int sign = text[at] == '-' ? -1 : 1;
        ++at;
        const auto oh = digits(text, at, 2);
        if (!oh) {
            return std::nullopt;
        }
        expect(text, at, ':');
        const auto om = digits(text, at, 2);
        if (!om || *oh > 23 || *om > 59) {
            return std::nullopt;
        }
        offset = minutes(sign * (*oh * 60 + *om));
    } else {
        return std::nullopt;
    }
    if (at != text.size()) {
        return std::nullopt;
    }
    const year_month_day date{year(*y), month(static_cast<unsigned>(*mo)), day(static_cast<unsigned>(*d))};
    if (!date.ok()) {
        return std::nullopt;
    }
    return Milliseconds(sys_days(date).time_since_epoch()) + hours(*h) + minutes(*mi) + seconds(*s) +
           milliseconds(millis) - offset;
}

}  // namespace tavrin::ISODate
