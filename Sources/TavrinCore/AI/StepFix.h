#pragma once

#include "TavrinCore/AI/TutorialScript.h"

namespace tavrin {

// A change to the next step sent with a perform request: do this step instead, do this step first, or skip it.
struct StepFix {
    enum class Kind { replace, insert, skip };

    Kind kind = Kind::skip;
    TutorialStep step;  // replace and insert

    static StepFix replace(TutorialStep step) { return {Kind::replace, std::move(step)}; }
    static StepFix insert(TutorialStep step) { return {Kind::insert, std::move(step)}; }
    static StepFix skip() { return {Kind::skip, {}}; }

    // {"replace": {"_0": step}}, {"insert": {"_0": step}} or {"skip": {}}.
    static StepFix decode(const JSONDecoder& decoder);
    JSONTree encode() const;
    bool operator==(const StepFix&) const = default;
};

}  // namespace tavrin
