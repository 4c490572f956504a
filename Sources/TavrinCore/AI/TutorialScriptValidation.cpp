#include <cmath>

#include "TavrinCore/AI/KeyCombo.h"
#include "TavrinCore/AI/SystemShortcuts.h"
#include "TavrinCore/AI/TextRules.h"
#include "TavrinCore/AI/TutorialScript.h"

namespace tavrin {

namespace {

[[noreturn]] void refuse(std::string message) { throw TutorialScript::Invalid(std::move(message)); }

std::string quoted(const std::string& id) { return "Step \"" + id + "\""; }

bool isUnit(double value) { return std::isfinite(value) && value >= 0 && value <= 1; }

bool isBlankOrAbsent(const std::optional<std::string>& text) { return !text || TextRules::isBlank(*text); }

void checkTarget(const ElementTarget& target, const std::string& id) {
    if (target.index && *target.index < 0) {
        refuse(quoted(id) + " has a negative target index.");
    }
    if (isBlankOrAbsent(target.role) && isBlankOrAbsent(target.title) && !target.index) {
        refuse(quoted(id) + " needs a target with a title or role.");
    }
}

void checkAction(const TutorialScript& script, std::size_t stepIndex) {
    const TutorialStep& step = script.steps[stepIndex];
    const TutorialAction& action = step.action;
    const std::string& id = step.id;
    switch (action.kind) {
    case TutorialAction::Kind::click:
    case TutorialAction::Kind::doubleClick:
        if (action.target) {
            checkTarget(*action.target, id);
        }
        if (action.at && (!isUnit(action.at->x) || !isUnit(action.at->y))) {
            refuse(quoted(id) + " clicks at a point outside 0 to 1 of its target.");
        }
        break;
    case TutorialAction::Kind::type:
        if (action.into) {
            checkTarget(*action.into, id);
        }
        if (TextRules::characterCount(action.text) > TutorialScript::maxTypedCharacters) {
            refuse(quoted(id) + " types more than " + std::to_string(TutorialScript::maxTypedCharacters) +
                   " characters.");
        }
        break;
    case TutorialAction::Kind::key: {
        const auto combo = KeyCombo::parse(action.combo);
        if (!combo) {
            refuse(quoted(id) + " has the key \"" + action.combo +
                   "\", which isn't modifiers (cmd, shift, alt, ctrl) joined by + and then a key name or one ASCII "
                   "letter, digit or punctuation mark.");
        }
        if (const auto refusal = SystemShortcuts::refusal(*combo, action.combo,
                                                          script.appNameForStep(static_cast<std::int64_t>(stepIndex)))) {
            refuse(quoted(id) + ": " + *refusal);
        }
        break;
    }
    case TutorialAction::Kind::scroll:
        if (action.target) {
            checkTarget(*action.target, id);
        }
        if (!std::isfinite(action.dy) || std::abs(action.dy) > TutorialScript::maxScroll) {
            refuse(quoted(id) + " scrolls by an amount outside -10000 to 10000 points.");
        }
        break;
    case TutorialAction::Kind::drag: {
        if (action.target) {
            checkTarget(*action.target, id);
        }
        if (!isUnit(action.from.x) || !isUnit(action.from.y) || !isUnit(action.to.x) || !isUnit(action.to.y)) {
            refuse(quoted(id) + " drags from or to a point outside 0 to 1 of its target.");
        }
        const double distance = std::hypot(action.to.x - action.from.x, action.to.y - action.from.y);
        if (distance < TutorialScript::minDragFraction) {
            refuse(quoted(id) +
                   " drags almost nowhere; make \"from\" and \"to\" further apart, or use a click.");
        }
        break;
    }
    case TutorialAction::Kind::wait:
        if (!std::isfinite(action.ms) || action.ms < TutorialScript::minWaitMs || action.ms > TutorialScript::maxWaitMs) {
            refuse(quoted(id) + " has a wait outside 0 to 10000 ms.");
        }
        break;
    case TutorialAction::Kind::show:
        if (!TavrinScreen::isTavrin(script.bundleIDForStep(static_cast<std::int64_t>(stepIndex)))) {
            refuse(quoted(id) + " is a show step, which only opens parts of Tavrin; its app must be Tavrin.");
        }
        break;
    case TutorialAction::Kind::focusApp: break;
    }
}

}  // namespace

void TutorialScript::validate(const TutorialScript& script) {
    if (!script.summary) {
        refuse("Add a summary: a short title, and optionally one line, for the approval window.");
    }
    if (TextRules::isBlank(script.summary->title) ||
        TextRules::characterCount(script.summary->title) > TutorialSummary::maxTitleCharacters) {
        refuse("The summary's title must be 1 to " + std::to_string(TutorialSummary::maxTitleCharacters) +
               " characters.");
    }
    if (script.summary->line && TextRules::characterCount(*script.summary->line) > TutorialSummary::maxLineCharacters) {
        refuse("The summary's line must be at most " + std::to_string(TutorialSummary::maxLineCharacters) +
               " characters.");
    }
    if (TutorialSystemHelpers::bundleIDs().contains(script.appBundleID)) {
        refuse("Name the app being taught as the script's app, not a system helper.");
    }
    if (script.steps.empty()) {
        refuse("The tutorial needs at least one step.");
    }
    if (script.steps.size() > maxSteps) {
        refuse("A tutorial can have at most " + std::to_string(maxSteps) + " steps; this one has " +
               std::to_string(script.steps.size()) + ".");
    }
    std::size_t apps = 0;
    for (const auto& id : script.appBundleIDs()) {
        if (!TutorialSystemHelpers::bundleIDs().contains(id)) {
            ++apps;
        }
    }
    if (apps > maxApps) {
        refuse("A script can use at most " + std::to_string(maxApps) + " apps.");
    }

    std::set<std::string> seenIDs;
    for (std::size_t i = 0; i < script.steps.size(); ++i) {
        const TutorialStep& step = script.steps[i];
        if (step.id.empty()) {
            refuse("Step " + std::to_string(i + 1) + " needs a non-empty id.");
        }
        if (step.app && TextRules::isBlank(step.app->bundleID)) {
            refuse(quoted(step.id) + " names an app without an app_bundle_id.");
        }
        if (!seenIDs.insert(step.id).second) {
            refuse("Step id \"" + step.id + "\" is used more than once.");
        }
        if (step.realAction && TextRules::isBlank(*step.realAction)) {
            refuse(quoted(step.id) + " has an empty real_action; omit it or say what the real effect is.");
        }
        if (TextRules::characterCount(step.narration) > maxNarrationCharacters) {
            refuse(quoted(step.id) + " has narration over " + std::to_string(maxNarrationCharacters) + " characters.");
        }
        checkAction(script, i);
    }
}

}  // namespace tavrin
