#pragma once

#include <optional>

#include "TavrinCore/Model/JSONCoding.h"

namespace tavrin {

// The part of a scene's output that an export writes, held as source times so that it stays on the same
// material while slices change. An absent edge stands for that end of the output timeline.
struct ExportRange {
    std::optional<double> startSourceMs;
    std::optional<double> endSourceMs;

    ExportRange() = default;
    ExportRange(std::optional<double> startSourceMs, std::optional<double> endSourceMs)
        : startSourceMs(startSourceMs), endSourceMs(endSourceMs) {}

    static ExportRange decode(const JSONDecoder& decoder);
    JSONTree encode() const;

    bool operator==(const ExportRange&) const = default;
};

}  // namespace tavrin
