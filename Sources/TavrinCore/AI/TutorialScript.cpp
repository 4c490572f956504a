#include "TavrinCore/AI/TutorialScript.h"

#include <algorithm>

#include "TavrinCore/AI/TextRules.h"

namespace tavrin {

namespace {

// A required member whose null is reported with the expected type's name, as in the records with field lists.
template <class T>
T required(const JSONDecoder& decoder, std::string_view key) {
    return jsonfields::readRequired<true, T>(decoder, key, jsonfields::Coding<T>{});
}

std::optional<std::string> optionalString(const JSONDecoder& decoder, std::string_view key) {
    return decoder.optional<std::string>(key);
}

void fail(const JSONDecoder& decoder, std::string message) { decoder.dataCorrupted(std::move(message)); }

}  // namespace

// MARK: TutorialAction

TutorialAction TutorialAction::click(ElementTarget target, std::optional<DragPoint> at) {
    TutorialAction action;
    action.kind = Kind::click;
    action.target = std::move(target);
    action.at = at;
    return action;
}

TutorialAction TutorialAction::doubleClick(ElementTarget target, std::optional<DragPoint> at) {
    TutorialAction action = click(std::move(target), at);
    action.kind = Kind::doubleClick;
    return action;
}

TutorialAction TutorialAction::type(std::string text, std::optional<ElementTarget> into) {
    TutorialAction action;
    action.kind = Kind::type;
    action.text = std::move(text);
    action.into = std::move(into);
    return action;
}

TutorialAction TutorialAction::key(std::string combo) {
    TutorialAction action;
    action.kind = Kind::key;
    action.combo = std::move(combo);
    return action;
}

TutorialAction TutorialAction::scroll(std::optional<ElementTarget> target, double dy) {
    TutorialAction action;
    action.kind = Kind::scroll;
    action.target = std::move(target);
    action.dy = dy;
    return action;
}

TutorialAction TutorialAction::drag(std::optional<ElementTarget> target, DragPoint from, DragPoint to) {
    TutorialAction action;
    action.kind = Kind::drag;
    action.target = std::move(target);
    action.from = from;
    action.to = to;
    return action;
}

TutorialAction TutorialAction::wait(double ms) {
    TutorialAction action;
    action.kind = Kind::wait;
    action.ms = ms;
    return action;
}

TutorialAction TutorialAction::show(TavrinScreen screen) {
    TutorialAction action;
    action.kind = Kind::show;
    action.screen = std::move(screen);
    return action;
}

TutorialAction TutorialAction::focusApp() { return TutorialAction(); }

TutorialAction TutorialAction::decode(const JSONDecoder& decoder) {
    const auto kind = required<std::string>(decoder, "kind");
    if (kind == "click" || kind == "double_click") {
        const auto target = decoder.optional<ElementTarget>("target");
        if (!target) {
            fail(decoder, kind == "click" ? "A click needs a \"target\"." : "A double_click needs a \"target\".");
        }
        const auto at = decoder.optional<DragPoint>("at");
        return kind == "click" ? click(*target, at) : doubleClick(*target, at);
    }
    if (kind == "type") {
        const auto text = optionalString(decoder, "text");
        if (!text) {
            fail(decoder, "A type action needs \"text\".");
        }
        return type(*text, decoder.optional<ElementTarget>("into"));
    }
    if (kind == "key") {
        auto combo = optionalString(decoder, "combo");
        if (!combo) {
            combo = optionalString(decoder, "key");
        }
        if (!combo) {
            fail(decoder, "A key action needs a \"combo\" such as \"cmd+n\".");
        }
        return key(*combo);
    }
    if (kind == "scroll") {
        const auto dy = decoder.optional<double>("dy");
        if (!dy) {
            fail(decoder, "A scroll needs \"dy\".");
        }
        return scroll(decoder.optional<ElementTarget>("target"), *dy);
    }
    if (kind == "drag") {
        const auto from = decoder.optional<DragPoint>("from");
        const auto to = decoder.optional<DragPoint>("to");
        if (!from || !to) {
            fail(decoder, "A drag needs \"from\" and \"to\", each {x, y} from 0 to 1 of the target (or window).");
        }
        return drag(decoder.optional<ElementTarget>("target"), *from, *to);
    }
    if (kind == "wait") {
        const auto ms = decoder.optional<double>("ms");
        if (!ms) {
            fail(decoder, "A wait needs \"ms\".");
        }
        return wait(*ms);
    }
    if (kind == "focus_app") {
        return focusApp();
    }
    if (kind == "show") {
        auto parsed = TavrinScreen::parse(optionalString(decoder, "screen"), optionalString(decoder, "tab"),
                                          optionalString(decoder, "menu"));
        if (const auto* invalid = std::get_if<TavrinScreen::Invalid>(&parsed)) {
            fail(decoder, invalid->message);
        }
        return show(std::get<TavrinScreen>(std::move(parsed)));
    }
    fail(decoder, "Unknown action kind \"" + kind +
                      "\"; use click, double_click, type, key, scroll, drag, wait, focus_app or show.");
    return focusApp();
}

JSONTree TutorialAction::encode() const {
    JSONObjectEncoder encoder;
    switch (kind) {
    case Kind::click:
    case Kind::doubleClick:
        encoder.required("kind", std::string(kind == Kind::click ? "click" : "double_click"));
        encoder.optional("target", target);
        encoder.optional("at", at);
        break;
    case Kind::type:
        encoder.required("kind", std::string("type"));
        encoder.required("text", text);
        encoder.optional("into", into);
        break;
    case Kind::key:
        encoder.required("kind", std::string("key"));
        encoder.required("combo", combo);
        break;
    case Kind::scroll:
        encoder.required("kind", std::string("scroll"));
        encoder.optional("target", target);
        encoder.required("dy", dy);
        break;
    case Kind::drag:
        encoder.required("kind", std::string("drag"));
        encoder.optional("target", target);
        encoder.required("from", from);
        encoder.required("to", to);
        break;
    case Kind::wait:
        encoder.required("kind", std::string("wait"));
        encoder.required("ms", ms);
        break;
    case Kind::show:
        encoder.required("kind", std::string("show"));
        encoder.required("screen", std::string(screen.name()));
        if (screen.kind == TavrinScreen::Kind::settings) {
            encoder.optional("tab", screen.tab);
        } else if (screen.kind == TavrinScreen::Kind::barMenu) {
            encoder.required("menu", screen.menu);
        }
        break;
    case Kind::focusApp: encoder.required("kind", std::string("focus_app")); break;
    }
    return std::move(encoder).tree();
}

// MARK: Steps, summary, script

TutorialStep TutorialStep::decode(const JSONDecoder& decoder) {
    TutorialStep step;
    step.id = required<std::string>(decoder, "id");
    step.action = required<TutorialAction>(decoder, "action");
    step.narration = required<std::string>(decoder, "narration");
    step.realAction = optionalString(decoder, "real_action");
    const auto bundleID = optionalString(decoder, "app_bundle_id");
    const auto name = optionalString(decoder, "app_name");
    if (bundleID.has_value() != name.has_value()) {
        fail(decoder, "A step in another app needs both \"app_bundle_id\" and \"app_name\".");
    }
    if (bundleID) {
        step.app = TutorialStepApp{*bundleID, *name};
    }
    return step;
}

JSONTree TutorialStep::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("id", id);
    encoder.required("action", action);
    encoder.required("narration", narration);
    encoder.optional("real_action", realAction);
    if (app) {
        encoder.required("app_bundle_id", app->bundleID);
        encoder.required("app_name", app->name);
    }
    return std::move(encoder).tree();
}

TutorialOutput TutorialScript::OutputCoding::decode(const JSONDecoder& decoder) const {
    const auto output = enumFromText<TutorialOutput>(JSONCoding<std::string>::decode(decoder));
    if (!output) {
        decoder.dataCorrupted("output must be \"video\" or \"screenshots\".");
    }
    return *output;
}

namespace {

const std::set<std::string, std::less<>>& passwordPromptIDs() {
    static const std::set<std::string, std::less<>> ids{
        "com.apple.securityagent",
        "polkit-gnome-authentication-agent-1",
        "polkit-kde-authentication-agent-1",
        "polkit-mate-authentication-agent-1",
        "lxpolkit",
        "pinentry",
        "pinentry-gtk-2",
        "pinentry-gnome3",
        "pinentry-qt",
        "gcr-prompter",
    };
    return ids;
}

}  // namespace

const std::set<std::string, std::less<>>& TutorialSystemHelpers::bundleIDs() {
    static const std::set<std::string, std::less<>> ids{
        "com.apple.appkit.xpc.openAndSavePanelService",
        "com.apple.UserNotificationCenter",
        "com.apple.SecurityAgent",
        // The desktop portals' file choosers.
        "Xdg-desktop-portal-gtk",
        "Xdg-desktop-portal-gnome",
        "xdg-desktop-portal-kde",
        // Password prompts.
        "Polkit-gnome-authentication-agent-1",
        "polkit-kde-authentication-agent-1",
        "Polkit-mate-authentication-agent-1",
        "Lxpolkit",
        "Pinentry",
        "Pinentry-gtk-2",
        "Pinentry-gnome3",
        "pinentry-qt",
        "Gcr-prompter",
    };
    return ids;
}

bool TutorialSystemHelpers::isPasswordPrompt(std::string_view bundleID) {
    return passwordPromptIDs().contains(TextRules::lowercased(bundleID));
}

std::vector<std::string> TutorialScript::appBundleIDs() const {
    std::vector<std::string> ids{appBundleID};
    for (const auto& step : steps) {
        if (step.app && std::find(ids.begin(), ids.end(), step.app->bundleID) == ids.end()) {
            ids.push_back(step.app->bundleID);
        }
    }
    return ids;
}

std::set<std::string, std::less<>> TutorialScript::allowedBundleIDs() const {
    const auto ids = appBundleIDs();
    std::set<std::string, std::less<>> allowed(ids.begin(), ids.end());
    allowed.insert(TutorialSystemHelpers::bundleIDs().begin(), TutorialSystemHelpers::bundleIDs().end());
    return allowed;
}

const std::string& TutorialScript::bundleIDForStep(std::int64_t index) const {
    if (index >= 0 && static_cast<std::size_t>(index) < steps.size() && steps[static_cast<std::size_t>(index)].app) {
        return steps[static_cast<std::size_t>(index)].app->bundleID;
    }
    return appBundleID;
}

const std::string& TutorialScript::appNameForStep(std::int64_t index) const {
    if (index >= 0 && static_cast<std::size_t>(index) < steps.size() && steps[static_cast<std::size_t>(index)].app) {
        return steps[static_cast<std::size_t>(index)].app->name;
    }
    return appName;
}

std::vector<std::string> TutorialScript::realActions() const {
    std::vector<std::string> actions;
    for (const auto& step : steps) {
        if (step.realAction && std::find(actions.begin(), actions.end(), *step.realAction) == actions.end()) {
            actions.push_back(*step.realAction);
        }
    }
    return actions;
}

}  // namespace tavrin
