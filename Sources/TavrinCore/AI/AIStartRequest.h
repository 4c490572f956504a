#pragma once

#include <cstdint>

#include "TavrinCore/AI/AIRecordTarget.h"
#include "TavrinCore/AI/MCP/JSONValue.h"
#include "TavrinCore/Foundation/TavrinError.h"

namespace tavrin {

// The target and countdown arguments of the start-recording and start-demonstration tools.
struct AIStartRequest {
    // A wrong argument; the message is written for the AI.
    class Invalid : public TavrinError {
    public:
        using TavrinError::TavrinError;
        bool operator==(const Invalid& other) const { return message() == other.message(); }
    };

    AIRecordTarget target;
    std::int64_t countdown = 3;

    // Exactly one of "window_id", "display_id" and "area", and "countdown_seconds" (0 to 10, default 3).
    explicit AIStartRequest(const JSONValue& arguments);
    AIStartRequest(AIRecordTarget target, std::int64_t countdown) : target(target), countdown(countdown) {}

    bool operator==(const AIStartRequest&) const = default;
};

// Readers of tool arguments shared by the tool handlers: a JSON null counts as an absent optional argument, whole
// numbers are numbers without a fraction, and numbers given as strings or Booleans given as numbers are refused.
namespace ToolArguments {

// The member unless it is missing or null (or the arguments are not an object).
const JSONValue* present(const JSONValue& arguments, std::string_view key);
// A JSON number without a fraction in the signed 64-bit range.
std::optional<std::int64_t> wholeNumber(const JSONValue& value);

}  // namespace ToolArguments

}  // namespace tavrin
