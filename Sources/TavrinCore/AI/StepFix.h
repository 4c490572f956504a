#pragma once

#include <array>
#include <string_view>

#include "TavrinCore/AI/TutorialScript.h"
#include "TavrinCore/Foundation/JSONFields.h"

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
    static constexpr std::array<std::string_view, 3> jsonCaseNames{"replace", "insert", "skip"};
    static constexpr bool jsonNullNamesType = true;
    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("_0", self.step, jsonfields::inCases(Kind::replace, Kind::insert));
    }
    TAVRIN_JSON_CASES(StepFix)
    bool operator==(const StepFix&) const = default;
};

}  // namespace tavrin
