#include "TavrinCore/Media/MediaTime.h"

#include <cmath>
#include <limits>
#include <numeric>

namespace tavrin {

namespace {

using Wide = __int128;

constexpr Wide int64Max = std::numeric_limits<std::int64_t>::max();
constexpr Wide int64Min = std::numeric_limits<std::int64_t>::min();
// Timescales grow no further than this when exact arithmetic would need more; results are rounded instead.
constexpr Wide maxTimescale = Wide(1) << 40;

Wide absWide(Wide v) { return v < 0 ? -v : v; }

Wide gcdWide(Wide a, Wide b) {
    a = absWide(a);
    b = absWide(b);
    while (b != 0) {
        const Wide t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// num / den rounded to the nearest integer, halves away from zero; den > 0.
Wide divideRounded(Wide num, Wide den) {
    const Wide q = num / den;
    const Wide r = num % den;
    if (absWide(r) * 2 >= den) {
        return num < 0 ? q - 1 : q + 1;
    }
    return q;
}

// floor(num / den); den > 0.
Wide divideFloor(Wide num, Wide den) {
    Wide q = num / den;
    if ((num % den != 0) && (num < 0)) {
        --q;
    }
    return q;
}

std::int64_t clampToInt64(Wide v) {
    if (v > int64Max) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (v < int64Min) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(v);
}

// A fraction value / timescale brought into int64 terms: reduced, and rounded to a smaller timescale only when
// it cannot be held exactly.
MediaTime fromWide(Wide value, Wide timescale) {
    if (timescale <= 0) {
        return MediaTime::invalid();
    }
    const Wide g = gcdWide(value, timescale);
    if (g > 1) {
        value /= g;
        timescale /= g;
    }
    if (timescale > maxTimescale) {
        value = divideRounded(value * maxTimescale, timescale);
        timescale = maxTimescale;
    }
    return {clampToInt64(value), static_cast<std::int64_t>(timescale)};
}

}  // namespace

MediaTime MediaTime::seconds(double seconds, std::int64_t timescale) {
    if (!std::isfinite(seconds) || timescale <= 0) {
        return invalid();
    }
    const double ticks = std::round(seconds * static_cast<double>(timescale));
    if (!(std::fabs(ticks) < 9.2e18)) {
        return invalid();
    }
    return {static_cast<std::int64_t>(ticks), timescale};
}

double MediaTime::toSeconds() const {
    if (!isValid()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return static_cast<double>(value) / static_cast<double>(timescale);
}

MediaTime MediaTime::converted(std::int64_t newTimescale) const {
    if (!isValid() || newTimescale <= 0) {
        return invalid();
    }
    return {clampToInt64(divideRounded(Wide(value) * newTimescale, timescale)), newTimescale};
}

std::int64_t MediaTime::floorTicks(std::int64_t ticksPerSecond) const {
    return clampToInt64(divideFloor(Wide(value) * ticksPerSecond, timescale));
}

std::int64_t MediaTime::roundedTicks(std::int64_t ticksPerSecond) const {
    return clampToInt64(divideRounded(Wide(value) * ticksPerSecond, timescale));
}

MediaTime MediaTime::scaled(std::int64_t num, std::int64_t den) const {
    if (!isValid() || den == 0) {
        return invalid();
    }
    Wide n = Wide(value) * num;
    Wide d = Wide(timescale) * den;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return fromWide(n, d);
}

MediaTime MediaTime::timesRatio(const MediaTime& numerator, const MediaTime& denominator) const {
    if (!isValid() || !numerator.isValid() || !denominator.isValid() || denominator.value == 0) {
        return invalid();
    }
    const MediaTime n = numerator.reduced();
    const MediaTime d = denominator.reduced();
    const MediaTime self = reduced();
    Wide num = Wide(self.value) * n.value * d.timescale;
    Wide den = Wide(self.timescale) * n.timescale * d.value;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return fromWide(num, den);
}

MediaTime MediaTime::multipliedBy(double factor) const {
    if (!isValid() || !std::isfinite(factor)) {
        return invalid();
    }
    const double ticks = std::round(static_cast<double>(value) * factor);
    if (!(std::fabs(ticks) < 9.2e18)) {
        return invalid();
    }
    return {static_cast<std::int64_t>(ticks), timescale};
}

MediaTime MediaTime::operator+(const MediaTime& other) const {
    if (!isValid() || !other.isValid()) {
        return invalid();
    }
    if (timescale == other.timescale) {
        return fromWide(Wide(value) + other.value, timescale);
    }
    const Wide g = gcdWide(timescale, other.timescale);
    const Wide common = Wide(timescale) / g * other.timescale;
    return fromWide(Wide(value) * (common / timescale) + Wide(other.value) * (common / other.timescale), common);
}

MediaTime MediaTime::operator-(const MediaTime& other) const { return *this + (-other); }

std::strong_ordering MediaTime::operator<=>(const MediaTime& other) const {
    if (!isValid() || !other.isValid()) {
        return isValid() <=> other.isValid();
    }
    const Wide lhs = Wide(value) * other.timescale;
    const Wide rhs = Wide(other.value) * timescale;
    return lhs <=> rhs;
}

MediaTime MediaTime::reduced() const {
    if (!isValid()) {
        return *this;
    }
    return fromWide(value, timescale);
}

MediaTime min(const MediaTime& a, const MediaTime& b) { return b < a ? b : a; }
MediaTime max(const MediaTime& a, const MediaTime& b) { return a < b ? b : a; }

MediaTimeRange MediaTimeRange::intersection(const MediaTimeRange& other) const {
    const MediaTime s = max(start, other.start);
    const MediaTime e = min(end(), other.end());
    if (e < s) {
        return {s, MediaTime::zero()};
    }
    return {s, e - s};
}

}  // namespace tavrin
