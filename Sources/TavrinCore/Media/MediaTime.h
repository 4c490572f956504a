#pragma once

#include <compare>
#include <cstdint>

namespace tavrin {

// A time or a length as an exact fraction of a second, value / timescale. Sums, differences and comparisons
// of times with different timescales are exact: they use the least common multiple of the two timescales and
// fall back to rounding only when that would overflow. An invalid time (timescale 0) stands for "no time".
struct MediaTime {
    std::int64_t value = 0;
    std::int64_t timescale = 1;

    // The timescale of every time made from milliseconds: 1/600 s divides the common frame rates.
    static constexpr std::int64_t preferredTimescale = 600;

    static constexpr MediaTime zero() { return {0, 1}; }
    static constexpr MediaTime invalid() { return {0, 0}; }
    static constexpr MediaTime make(std::int64_t value, std::int64_t timescale) { return {value, timescale}; }
    // Seconds rounded to the nearest tick of the timescale (halves away from zero); not-a-number and
    // infinite seconds give an invalid time.
    static MediaTime seconds(double seconds, std::int64_t timescale = preferredTimescale);
    // Milliseconds as seconds with the preferred timescale.
    static MediaTime milliseconds(double ms) { return seconds(ms / 1000, preferredTimescale); }

    bool isValid() const { return timescale > 0; }
    double toSeconds() const;
    double toMilliseconds() const { return toSeconds() * 1000; }

    // The same time in another timescale, rounded to the nearest tick (halves away from zero).
    MediaTime converted(std::int64_t newTimescale) const;
    // The number of ticks of a timescale that have fully passed: floor(this × timescale).
    std::int64_t floorTicks(std::int64_t ticksPerSecond) const;
    // The nearest tick of a timescale (halves away from zero).
    std::int64_t roundedTicks(std::int64_t ticksPerSecond) const;

    // The time multiplied by num / den exactly (reduced), rounding only on overflow.
    MediaTime scaled(std::int64_t num, std::int64_t den) const;
    // The time multiplied by the ratio of two times, exactly (reduced), rounding only on overflow.
    MediaTime timesRatio(const MediaTime& numerator, const MediaTime& denominator) const;
    // This length in seconds times a factor, as a time of the preferred timescale (how lengths are made from
    // slice speeds).
    MediaTime scaledSeconds(double factor) const { return seconds(toSeconds() * factor); }
    // The time multiplied by a factor, as a time of this time's timescale rounded to the nearest tick.
    MediaTime multipliedBy(double factor) const;

    MediaTime operator+(const MediaTime& other) const;
    MediaTime operator-(const MediaTime& other) const;
    MediaTime& operator+=(const MediaTime& other) { return *this = *this + other; }
    MediaTime& operator-=(const MediaTime& other) { return *this = *this - other; }
    MediaTime operator-() const { return {-value, timescale}; }

    // Exact; invalid times order before every valid one and equal each other.
    std::strong_ordering operator<=>(const MediaTime& other) const;
    bool operator==(const MediaTime& other) const { return (*this <=> other) == 0; }

    // The fraction in lowest terms.
    MediaTime reduced() const;
};

MediaTime min(const MediaTime& a, const MediaTime& b);
MediaTime max(const MediaTime& a, const MediaTime& b);

// A stretch of time from `start`, `duration` long; its end is not part of it.
struct MediaTimeRange {
    MediaTime start = MediaTime::zero();
    MediaTime duration = MediaTime::zero();

    static MediaTimeRange fromTo(MediaTime start, MediaTime end) { return {start, end - start}; }

    MediaTime end() const { return start + duration; }
    bool isEmpty() const { return !(duration > MediaTime::zero()); }
    // start <= time < end.
    bool contains(const MediaTime& time) const { return start <= time && time < end(); }
    // The shared part; an empty range at the later start when the two are apart.
    MediaTimeRange intersection(const MediaTimeRange& other) const;

    bool operator==(const MediaTimeRange& other) const = default;
};

}  // namespace tavrin
