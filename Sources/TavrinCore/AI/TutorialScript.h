#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TavrinCore/AI/TavrinScreen.h"
#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/JSONEnumTexts.h"
#include "TavrinCore/Foundation/JSONFields.h"
#include "TavrinCore/Foundation/TavrinError.h"

namespace tavrin {

// How a step names an on-screen element: its role word, its visible label and which of several equal matches.
struct ElementTarget {
    std::optional<std::string> role;
    std::optional<std::string> title;
    std::optional<std::int64_t> index;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("role", self.role);
        visit("title", self.title);
        visit("index", self.index);
    }
    TAVRIN_JSON_FIELDS(ElementTarget)
    bool operator==(const ElementTarget&) const = default;
};

// A point as fractions of a frame's width and height: 0 is the left (top) edge, 1 the right (bottom) edge.
struct DragPoint {
    static constexpr double edgeInset = 2;

    double x = 0;
    double y = 0;

    static constexpr bool jsonNullNamesType = true;
    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("x", self.x);
        visit("y", self.y);
    }
    TAVRIN_JSON_FIELDS(DragPoint)
    bool operator==(const DragPoint&) const = default;

    // The screen point in a frame, kept 2 points inside its edges; x and y are clamped to 0…1 (not a number is 0).
    Point point(const Rect& frame) const;
    // "25%, 70%".
    std::string percentText() const;
};

// What one step does. A tagged union: the fields of the other kinds keep their defaults.
struct TutorialAction {
    enum class Kind { click, doubleClick, type, key, scroll, drag, wait, show, focusApp };

    Kind kind = Kind::focusApp;
    std::optional<ElementTarget> target;  // click, doubleClick (always), scroll and drag (optional)
    std::optional<DragPoint> at;          // click, doubleClick
    std::string text;                     // type
    std::optional<ElementTarget> into;    // type
    std::string combo;                    // key, as written
    double dy = 0;                        // scroll
    DragPoint from;                       // drag
    DragPoint to;                         // drag
    double ms = 0;                        // wait
    TavrinScreen screen;                  // show

    static TutorialAction click(ElementTarget target, std::optional<DragPoint> at = std::nullopt);
    static TutorialAction doubleClick(ElementTarget target, std::optional<DragPoint> at = std::nullopt);
    static TutorialAction type(std::string text, std::optional<ElementTarget> into = std::nullopt);
    static TutorialAction key(std::string combo);
    static TutorialAction scroll(std::optional<ElementTarget> target, double dy);
    static TutorialAction drag(std::optional<ElementTarget> target, DragPoint from, DragPoint to);
    static TutorialAction wait(double ms);
    static TutorialAction show(TavrinScreen screen);
    static TutorialAction focusApp();

    // The element the action acts on: click and double-click targets, what is typed into, a scroll's or drag's
    // target; absent for key, wait, show and focus_app.
    std::optional<ElementTarget> elementTarget() const;
    // One plain line that says what the step does, in the app of that name.
    std::string summary(const std::string& appName) const;

    static TutorialAction decode(const JSONDecoder& decoder);
    JSONTree encode() const;
    bool operator==(const TutorialAction&) const = default;
};

// The app of a step that acts outside the script's own app.
struct TutorialStepApp {
    std::string bundleID;
    std::string name;

    static constexpr bool jsonNullNamesType = true;
    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("app_bundle_id", self.bundleID);
        visit("app_name", self.name);
    }
    TAVRIN_JSON_FIELDS(TutorialStepApp)
    bool operator==(const TutorialStepApp&) const = default;
};

struct TutorialStep {
    std::string id;
    TutorialAction action;
    std::string narration;
    std::optional<std::string> realAction;
    std::optional<TutorialStepApp> app;

    static TutorialStep decode(const JSONDecoder& decoder);
    JSONTree encode() const;
    bool operator==(const TutorialStep&) const = default;
};

struct TutorialSummary {
    static constexpr std::size_t maxTitleCharacters = 80;
    static constexpr std::size_t maxLineCharacters = 160;

    std::string title;
    std::optional<std::string> line;

    static constexpr bool jsonNullNamesType = true;
    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("title", self.title);
        visit("line", self.line);
    }
    TAVRIN_JSON_FIELDS(TutorialSummary)
    bool operator==(const TutorialSummary&) const = default;
};

enum class TutorialOutput { video, screenshots };

template <>
struct JSONEnumTexts<TutorialOutput> {
    static constexpr std::string_view name = "TutorialOutput";
    static constexpr std::array<std::pair<TutorialOutput, std::string_view>, 2> texts{
        {{TutorialOutput::video, "video"}, {TutorialOutput::screenshots, "screenshots"}}};
};

// The system helper apps a session may meet while acting in the taught app: file choosers, notifications and
// password prompts, by the application ids of both desktops Tavrin knows (the class part of WM_CLASS here).
namespace TutorialSystemHelpers {
const std::set<std::string, std::less<>>& bundleIDs();
// The helpers that ask for a password (polkit agents, pinentry, the keyring prompter); letter case is ignored.
bool isPasswordPrompt(std::string_view bundleID);
}

// What an AI writes to have a task performed in the person's apps while Tavrin records it (a video) or photographs
// it (a guide). One JSON form serves the submit-script tool, the control socket, step fixes and the project files.
struct TutorialScript {
    static constexpr std::size_t maxSteps = 60;
    static constexpr std::size_t maxApps = 4;
    static constexpr std::size_t maxNarrationCharacters = 300;
    static constexpr std::size_t maxTypedCharacters = 2000;
    static constexpr double maxScroll = 10000;
    static constexpr double minWaitMs = 0;
    static constexpr double maxWaitMs = 10000;
    static constexpr double minDragFraction = 0.02;

    // A script that breaks one of the limits or rules; the message says which and what to change.
    class Invalid : public TavrinError {
    public:
        using TavrinError::TavrinError;
    };

    std::string appBundleID;
    std::string appName;
    std::optional<std::string> language;
    std::vector<TutorialStep> steps;
    std::optional<TutorialSummary> summary;
    TutorialOutput output = TutorialOutput::video;

    // Checks the limits and rules; throws Invalid with the first broken rule.
    static void validate(const TutorialScript& script);

    // The distinct bundle ids the script names, its own first, in order of first appearance.
    std::vector<std::string> appBundleIDs() const;
    // appBundleIDs and the system helpers: the apps a session may act in.
    std::set<std::string, std::less<>> allowedBundleIDs() const;
    // The app of the step at a 0-based index: the step's own, else (also out of range) the script's.
    const std::string& bundleIDForStep(std::int64_t index) const;
    const std::string& appNameForStep(std::int64_t index) const;
    // The real actions of the steps, each distinct text once, in step order.
    std::vector<std::string> realActions() const;

    // The output as its text; any other text fails with a sentence for the AI.
    struct OutputCoding {
        TutorialOutput decode(const JSONDecoder& decoder) const;
        JSONTree encode(TutorialOutput output) const { return JSONTree(enumText(output)); }
    };

    static constexpr bool jsonNullNamesType = true;
    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("app_bundle_id", self.appBundleID);
        visit("app_name", self.appName);
        visit("language", self.language);
        visit("steps", self.steps);
        visit("summary", self.summary);
        visit("output", self.output, jsonfields::orDefault, jsonfields::as<OutputCoding>());
    }
    TAVRIN_JSON_FIELDS(TutorialScript)
    bool operator==(const TutorialScript&) const = default;
};

}  // namespace tavrin
