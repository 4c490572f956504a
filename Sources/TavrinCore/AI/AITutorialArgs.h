#pragma once

#include <cstdint>
#include <optional>

#include "TavrinCore/AI/MCP/JSONValue.h"
#include "TavrinCore/AI/StepFix.h"
#include "TavrinCore/AI/TutorialScript.h"
#include "TavrinCore/Foundation/JSONErrors.h"
#include "TavrinCore/Foundation/TavrinError.h"
#include "TavrinCore/Foundation/UUID.h"

namespace tavrin {

// Readers of the tutorial tools' arguments. Each gives typed values or fails with one sentence for the AI that
// names the argument and says what is expected.
namespace AITutorialArgs {

class Invalid : public TavrinError {
public:
    using TavrinError::TavrinError;
    bool operator==(const Invalid& other) const { return message() == other.message(); }
};

// The whole arguments as a script, then validated (TutorialScript::Invalid passes through).
TutorialScript script(const JSONValue& arguments);
// "session": the id tavrin_submit_script returned.
UUID session(const JSONValue& arguments);
// "step", counting from 1; the result counts from 0.
std::int64_t stepIndex(const JSONValue& arguments);
// "element": an element number, absent when not given.
std::optional<std::int64_t> element(const JSONValue& arguments);
// "replace", "insert" or "skip": at most one.
std::optional<StepFix> fix(const JSONValue& arguments);
// How many steps one perform call runs: from "step" through "through".
std::int64_t runLength(const JSONValue& arguments, const std::optional<StepFix>& fix);

struct Take {
    std::int64_t countdown = 3;
    std::optional<bool> camera;
    std::optional<bool> microphone;
    bool display = false;
    bool operator==(const Take&) const = default;
};
// "countdown", "display", "camera" and "microphone" of the start-take tool.
Take take(const JSONValue& arguments);

// The sentence for the AI of a script or step that did not decode.
std::string sentence(const DecodingError& error);

}  // namespace AITutorialArgs

}  // namespace tavrin
