#include <gtest/gtest.h>

#include "TavrinCore/AI/KeyCombo.h"
#include "TavrinCore/AI/SystemShortcuts.h"
#include "TavrinCore/AI/TutorialScript.h"
#include "TavrinCore/Foundation/JSONTree.h"

namespace tavrin {
namespace {

TutorialStep scriptStep(std::string id, TutorialAction action, std::optional<TutorialStepApp> app = std::nullopt) {
    return TutorialStep{std::move(id), std::move(action), "Narration.", std::nullopt, std::move(app)};
}

TutorialScript validScript() {
    TutorialScript script;
    script.appBundleID = "com.apple.Notes";
    script.appName = "Notes";
    script.summary = TutorialSummary{"Make a note", std::nullopt};
    script.steps = {scriptStep("s1", TutorialAction::click(ElementTarget{std::nullopt, "New", std::nullopt}))};
    return script;
}

std::string violation(const TutorialScript& script) {
    try {
        TutorialScript::validate(script);
    } catch (const TutorialScript::Invalid& invalid) {
        return invalid.what();
    }
    return "";
}

TutorialScript with(const std::function<void(TutorialScript&)>& change) {
    TutorialScript script = validScript();
    change(script);
    return script;
}

TutorialScript withAction(TutorialAction action) {
    return with([&](TutorialScript& s) { s.steps[0].action = std::move(action); });
}

TEST(TutorialScriptValidation, RulesInOrder) {
    const ElementTarget titled{std::nullopt, "Save", std::nullopt};
    const std::vector<std::pair<TutorialScript, std::string>> cases{
        {validScript(), ""},
        {with([](auto& s) {
             s.summary.reset();
             s.steps.clear();
         }),
         "Add a summary: a short title, and optionally one line, for the approval window."},
        {with([](auto& s) { s.summary->title = std::string(80, 'a'); }), ""},
        {with([](auto& s) { s.summary->title = std::string(78, 'a') + "   "; }),
         "The summary's title must be 1 to 80 characters."},
        {with([](auto& s) { s.summary->title = " \n"; }), "The summary's title must be 1 to 80 characters."},
        {with([](auto& s) { s.summary->title = "e\u0301"; }), ""},
        {with([](auto& s) { s.summary->line = std::string(161, 'l'); }),
         "The summary's line must be at most 160 characters."},
        {with([](auto& s) { s.summary->line = ""; }), ""},
        {with([](auto& s) { s.appBundleID = "com.apple.SecurityAgent"; }),
         "Name the app being taught as the script's app, not a system helper."},
        {with([](auto& s) { s.steps.clear(); }), "The tutorial needs at least one step."},
        {with([](auto& s) {
             s.steps.clear();
             for (int i = 0; i < 61; ++i) {
                 s.steps.push_back(scriptStep("s" + std::to_string(i), TutorialAction::wait(1)));
             }
         }),
         "A tutorial can have at most 60 steps; this one has 61."},
        {with([](auto& s) {
             for (const char* app : {"b", "c", "d", "com.apple.appkit.xpc.openAndSavePanelService"}) {
                 s.steps.push_back(scriptStep(app, TutorialAction::focusApp(), TutorialStepApp{app, app}));
             }
         }),
         ""},
        {with([](auto& s) {
             for (const char* app : {"b", "c", "d", "e"}) {
                 s.steps.push_back(scriptStep(app, TutorialAction::focusApp(), TutorialStepApp{app, app}));
             }
         }),
         "A script can use at most 4 apps."},
        {with([](auto& s) {
             s.steps.push_back(s.steps[0]);
             s.steps.push_back(scriptStep("", TutorialAction::wait(1)));
         }),
         "Step id \"s1\" is used more than once."},
        {with([](auto& s) { s.steps.push_back(scriptStep("", TutorialAction::wait(1))); }),
         "Step 2 needs a non-empty id."},
        {with([](auto& s) { s.steps[0].id = " "; }), ""},
        {with([](auto& s) {
             s.steps[0].app = TutorialStepApp{"  ", "X"};
         }),
         "Step \"s1\" names an app without an app_bundle_id."},
        {with([](auto& s) { s.steps[0].realAction = "\n"; }),
         "Step \"s1\" has an empty real_action; omit it or say what the real effect is."},
        {with([](auto& s) { s.steps[0].narration = std::string(300, 'n'); }), ""},
        {with([](auto& s) { s.steps[0].narration = std::string(301, 'n'); }),
         "Step \"s1\" has narration over 300 characters."},
        {withAction(TutorialAction::click(ElementTarget{std::nullopt, std::nullopt, 0})), ""},
        {withAction(TutorialAction::click(ElementTarget{std::nullopt, "Save", -1})),
         "Step \"s1\" has a negative target index."},
        {withAction(TutorialAction::click(ElementTarget{"", "  ", std::nullopt})),
         "Step \"s1\" needs a target with a title or role."},
        {withAction(TutorialAction::click(titled, DragPoint{1, 0})), ""},
        {withAction(TutorialAction::doubleClick(titled, DragPoint{1.0001, 0})),
         "Step \"s1\" clicks at a point outside 0 to 1 of its target."},
        {withAction(TutorialAction::type(std::string(2000, 't'))), ""},
        {withAction(TutorialAction::type(std::string(2001, 't'))), "Step \"s1\" types more than 2000 characters."},
        {withAction(TutorialAction::type("x", ElementTarget{})), "Step \"s1\" needs a target with a title or role."},
        {withAction(TutorialAction::key("cmd+")),
         "Step \"s1\" has the key \"cmd+\", which isn't modifiers (cmd, shift, alt, ctrl) joined by + and then a key "
         "name "
         "or one ASCII letter, digit or punctuation mark."},
        {withAction(TutorialAction::key("cmd+space")),
         "Step \"s1\": cmd+space opens a system feature outside Notes; it can't be part of a tutorial script."},
        {withAction(TutorialAction::key("Cmd+H")),
         "Step \"s1\": Cmd+H hides Notes; it can't be part of a tutorial script."},
        {withAction(TutorialAction::key("cmd+shift+s")), ""},
        {withAction(TutorialAction::scroll(std::nullopt, -10000)), ""},
        {withAction(TutorialAction::scroll(std::nullopt, 10000.5)),
         "Step \"s1\" scrolls by an amount outside -10000 to 10000 points."},
        {withAction(TutorialAction::drag(std::nullopt, DragPoint{0.2, 0.2}, DragPoint{0.2, 0.25})), ""},
        {withAction(TutorialAction::drag(std::nullopt, DragPoint{0.2, 0.2}, DragPoint{0.21, 0.2})),
         "Step \"s1\" drags almost nowhere; make \"from\" and \"to\" further apart, or use a click."},
        {withAction(TutorialAction::drag(std::nullopt, DragPoint{0.5, 0.5}, DragPoint{1.2, 0.5})),
         "Step \"s1\" drags from or to a point outside 0 to 1 of its target."},
        {withAction(TutorialAction::wait(10000)), ""},
        {withAction(TutorialAction::wait(-1)), "Step \"s1\" has a wait outside 0 to 10000 ms."},
        {withAction(TutorialAction::show(TavrinScreen{})),
         "Step \"s1\" is a show step, which only opens parts of Tavrin; its app must be Tavrin."},
        {with([](auto& s) {
             s.steps[0] = scriptStep("s1", TutorialAction::show(TavrinScreen{}),
                                     TutorialStepApp{"app.tavrin.mac.helper", "Tavrin"});
         }),
         ""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(violation(cases[i].first), cases[i].second) << "case " << i;
    }
}

TEST(TutorialScript, JSONForm) {
    const std::string text =
        R"({"app_bundle_id":"com.apple.Notes","app_name":"Notes","steps":[)"
        R"({"id":"s1","action":{"kind":"key","key":"cmd+n"},"narration":"","app_bundle_id":"com.apple.Mail","app_name":"Mail"},)"
        R"({"id":"s2","action":{"kind":"show","screen":"settings","menu":"camera"},"narration":"","real_action":null},)"
        R"({"id":"s3","action":{"kind":"show","screen":"bar_menu","tab":"ai","menu":"camera"},"narration":""}]})";
    const auto script = JSONTree::decode<TutorialScript>(JSONTree::parse(text));
    EXPECT_EQ(script.output, TutorialOutput::video);
    EXPECT_EQ(script.steps[0].action, TutorialAction::key("cmd+n"));
    EXPECT_EQ(script.steps[0].app, (TutorialStepApp{"com.apple.Mail", "Mail"}));
    EXPECT_EQ(
        JSONTree::data(JSONTree::encode(script), false),
        R"({"app_bundle_id":"com.apple.Notes","app_name":"Notes","output":"video","steps":[)"
        R"({"action":{"combo":"cmd+n","kind":"key"},"app_bundle_id":"com.apple.Mail","app_name":"Mail","id":"s1","narration":""},)"
        R"({"action":{"kind":"show","screen":"settings"},"id":"s2","narration":""},)"
        R"({"action":{"kind":"show","menu":"camera","screen":"bar_menu"},"id":"s3","narration":""}]})");
    EXPECT_EQ(JSONTree::decode<TutorialScript>(JSONTree::encode(script)), script);
    EXPECT_EQ(script.appBundleIDs(), (std::vector<std::string>{"com.apple.Notes", "com.apple.Mail"}));
    EXPECT_EQ(script.bundleIDForStep(-1), "com.apple.Notes");
    EXPECT_EQ(script.appNameForStep(0), "Mail");
    EXPECT_EQ(script.appNameForStep(9), "Notes");
}

TEST(KeyCombo, Parse) {
    const auto combo = [](int modifiers, std::string key) {
        return std::optional(KeyCombo{modifiers, std::move(key)});
    };
    const std::vector<std::pair<std::string, std::optional<KeyCombo>>> cases{
        {"cmd+n", combo(KeyCombo::command, "n")},
        {"Cmd + Shift + S", combo(KeyCombo::command | KeyCombo::shift, "s")},
        {"ctrl+opt+f5", combo(KeyCombo::control | KeyCombo::option, "f5")},
        {"return", combo(0, "return")},
        {"cmd++", combo(KeyCombo::command, "plus")},
        {"+", combo(0, "plus")},
        {"cmd+F12", combo(KeyCombo::command, "f12")},
        {"cmd+cmd+#", combo(KeyCombo::command, "#")},
        {"cmd+", std::nullopt},
        {"cmd+shift", std::nullopt},
        {"hyper+n", std::nullopt},
        {"cmd+é", std::nullopt},
        {"cmd+f21", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(KeyCombo::parse(text), expected) << text;
    }
}

TEST(SystemShortcuts, MatchTheKeysPressed) {
    const auto refusal = [](const std::string& written) {
        return SystemShortcuts::refusal(*KeyCombo::parse(written), written, "Notes");
    };
    EXPECT_EQ(refusal("cmd+#"), "cmd+# opens a system feature outside Notes; it can't be part of a tutorial script.");
    EXPECT_TRUE(refusal("cmd+option+escape"));
    EXPECT_TRUE(refusal("command+`"));
    EXPECT_TRUE(refusal("f11"));
    EXPECT_EQ(refusal("cmd+alt+h"), "cmd+alt+h hides Notes; it can't be part of a tutorial script.");
    EXPECT_FALSE(refusal("cmd+q"));
    EXPECT_FALSE(refusal("shift+tab"));
    EXPECT_FALSE(refusal("cmd+plus"));
}

// The Linux desktop's own keys, in the script's vocabulary: cmd is Ctrl, ctrl is Super.
TEST(SystemShortcuts, RefuseTheDesktopsKeys) {
    const auto refusal = [](const std::string& written) {
        return SystemShortcuts::refusal(*KeyCombo::parse(written), written, "Notes");
    };
    for (const char* system : {"alt+tab", "alt+shift+tab", "opt+f2", "cmd+alt+t", "cmd+alt+forwarddelete",
                               "cmd+alt+delete", "cmd+alt+left", "cmd+option+down", "ctrl+a", "ctrl+shift+s",
                               "ctrl+return", "ctrl+h", "ctrl+cmd+alt+shift+x"}) {
        EXPECT_EQ(refusal(system),
                  std::string(system) + " opens a system feature outside Notes; it can't be part of a tutorial script.");
    }
    EXPECT_EQ(refusal("alt+f4"), "alt+f4 hides Notes; it can't be part of a tutorial script.");
    for (const char* allowed : {"cmd+w", "cmd+q", "alt+f5", "cmd+t", "cmd+left", "alt+left", "cmd+alt+s", "tab"}) {
        EXPECT_EQ(refusal(allowed), std::nullopt) << allowed;
    }
}

TEST(TutorialSystemHelpers, DesktopHelpersAndPasswordPrompts) {
    for (const char* id : {"com.apple.SecurityAgent", "Xdg-desktop-portal-gtk", "xdg-desktop-portal-kde",
                           "Polkit-gnome-authentication-agent-1", "Gcr-prompter", "Pinentry-gtk-2"}) {
        EXPECT_TRUE(TutorialSystemHelpers::bundleIDs().contains(id)) << id;
    }
    EXPECT_TRUE(TutorialSystemHelpers::isPasswordPrompt("gcr-prompter"));
    EXPECT_TRUE(TutorialSystemHelpers::isPasswordPrompt("PINENTRY-QT"));
    EXPECT_FALSE(TutorialSystemHelpers::isPasswordPrompt("Xdg-desktop-portal-gtk"));
    EXPECT_EQ(violation(with([](auto& s) { s.appBundleID = "Gcr-prompter"; })),
              "Name the app being taught as the script's app, not a system helper.");
    EXPECT_EQ(violation(withAction(TutorialAction::key("alt+tab"))),
              "Step \"s1\": alt+tab opens a system feature outside Notes; it can't be part of a tutorial script.");
}

}  // namespace
}  // namespace tavrin
