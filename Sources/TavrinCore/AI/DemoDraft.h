#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/AI/TutorialScript.h"
#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {

// An app a demonstration went to.
struct DemoApp {
    std::string bundleID;
    std::string name;

    static DemoApp decode(const JSONDecoder& decoder);
    JSONTree encode() const;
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

    static DraftStep decode(const JSONDecoder& decoder);
    JSONTree encode() const;
    bool operator==(const DraftStep&) const = default;
};

// The draft script made from a person's demonstration.
struct DemoDraft {
    std::vector<DemoApp> apps;
    std::vector<DraftStep> steps;
    double durationMs = 0;

    static DemoDraft decode(const JSONDecoder& decoder);
    JSONTree encode() const;
    bool operator==(const DemoDraft&) const = default;
};

}  // namespace tavrin
