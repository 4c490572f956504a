#pragma once

namespace tavrin {

// A closed range of milliseconds, lowerBound...upperBound, both ends included.
struct ClosedRange {
    double lowerBound = 0;
    double upperBound = 0;

    bool contains(double value) const { return lowerBound <= value && value <= upperBound; }
    double length() const { return upperBound - lowerBound; }

    bool operator==(const ClosedRange&) const = default;
};

}  // namespace tavrin
