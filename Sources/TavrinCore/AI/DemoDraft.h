#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/AI/TutorialScript.h"
#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

// An app a demonstration went to.
struct DemoApp {
    std::string bundleID;
    std::string name;

    static constexpr bool jsonNullNamesType = true;
    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("bundle_id", self.bundleID);
        visit("name", self.name);
    }
    TAVRIN_JSON_FIELDS(DemoApp)
    bool operator==(const DemoApp&) const = default;
};

// One drafted step of a demonstration, with when it happened on the recording.
struct DraftStep {
    std::string id;
    std::optional<TutorialAction> action;  // absent for typing into a password field
    DemoApp app;                           // written flat as "app_bundle_id" and "app_name"
    std::string window;
    double ms = 0;
    std::optional<std::string> note;

    static constexpr bool jsonNullNamesType = true;
    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("id", self.id);
        visit("action", self.action);
        visit("app_bundle_id", self.app.bundleID);
        visit("app_name", self.app.name);
        visit("window", self.window);
        visit("ms", self.ms);
        visit("note", self.note);
    }
    TAVRIN_JSON_FIELDS(DraftStep)
    bool operator==(const DraftStep&) const = default;
};

// The draft script made from a person's demonstration.
struct DemoDraft {
    std::vector<DemoApp> apps;
    std::vector<DraftStep> steps;
    double durationMs = 0;

    static constexpr bool jsonNullNamesType = true;
    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("apps", self.apps);
        visit("steps", self.steps);
        visit("duration_ms", self.durationMs);
    }
    TAVRIN_JSON_FIELDS(DemoDraft)
    bool operator==(const DemoDraft&) const = default;
};

}  // namespace tavrin
