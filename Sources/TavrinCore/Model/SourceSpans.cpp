#include "TavrinCore/Model/SourceSpans.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

ClosedRange SourceSpans::hostSpan() const { return {0, std::max(hostDurationMs, 0.0)}; }

const ClipSource* SourceSpans::sourceContaining(double sourceMs) const {
    for (const ClipSource& source : sources) {
        if (source.span().contains(sourceMs)) {
            return &source;
        }
    }
    return nullptr;
}

ClosedRange SourceSpans::spanContaining(double sourceMs) const {
    const ClipSource* source = sourceContaining(sourceMs);
    return source != nullptr ? source->span() : hostSpan();
}

bool SourceSpans::sameSource(double a, double b) const {
    const ClipSource* first = sourceContaining(a);
    const ClipSource* second = sourceContaining(b);
    if (first == nullptr || second == nullptr) {
        return first == second;
    }
    return first->id == second->id;
}

double SourceSpans::extentMs() const {
    double extent = hostDurationMs;
    for (const ClipSource& source : sources) {
        extent = std::max(extent, source.span().upperBound);
    }
    return extent;
}

double SourceSpans::nextBaseMs() const {
    constexpr double minuteMs = 60'000;
    return std::ceil((extentMs() + minuteMs) / minuteMs) * minuteMs;
}

}  // namespace tavrin
