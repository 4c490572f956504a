#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "TavrinCore/AI/AIControlReply.h"
#include "TavrinCore/AI/AIControlRequest.h"

namespace tavrin {

// Performs a run of consecutive tutorial steps, one perform request per step and in order, stopping at the first
// step that is stopped, refused or cannot be sent, and joins the replies' texts.
namespace AIStepRun {

struct Outcome {
    std::string text;
    bool isError = false;
    bool finished = false;                // the session's script is done
    std::optional<AIControlReply> last;   // the last step's reply when the run completed
    bool operator==(const Outcome&) const = default;
};

// Sends one request and gives the reply; may throw.
using Send = std::function<AIControlReply(const AIControlRequest&)>;

// Only the first step carries elementRef and fix; only the last asks for a screenshot. Throws only when the very
// first send throws (with that exception).
Outcome run(const UUID& session, std::int64_t index, std::int64_t count, std::optional<std::int64_t> elementRef,
            const std::optional<StepFix>& fix, bool screenshot, const Send& send);

}  // namespace AIStepRun

}  // namespace tavrin
