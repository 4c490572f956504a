#include <gtest/gtest.h>

#include "Support/ProgramRun.h"
#include "Support/TemporaryDirectory.h"
#include "Support/X11Desktop.h"
#include "TavrinCore/Screenshot/HotKeyCombo.h"
#include "TavrinCore/Screenshot/KeyboardLayout.h"

namespace tavrin {
namespace {

inline void PrintTo(const HotKeyCombo& combo, std::ostream* out) {
    *out << "(" << combo.carbonKey << ", " << combo.carbonModifiers << ")";
}

constexpr std::int64_t commandShift = HotKeyCombo::command + HotKeyCombo::shift;

TEST(HotKeyCombo, CodesAsJSON) {
    EXPECT_EQ(JSONTree::data(HotKeyCombo{21, commandShift}.encode(), false),
              R"({"carbonKey":21,"carbonModifiers":768})");
    EXPECT_EQ(HotKeyCombo::decode(JSONTree::parse(R"({"carbonModifiers":256,"carbonKey":49})")),
              (HotKeyCombo{49, 256}));
    for (const char* broken :
         {R"({"carbonKey":21})", R"({"carbonModifiers":768})", R"({"carbonKey":"21","carbonModifiers":768})"}) {
        EXPECT_THROW(HotKeyCombo::decode(JSONTree::parse(broken)), std::exception) << broken;
    }
}

TEST(HotKeyCombo, ModifiersAndTheirSymbols) {
    const std::uint64_t capsLock = 1u << 16;
    EXPECT_EQ(HotKeyCombo::carbonModifiersOf(HotKeyCombo::commandFlag | HotKeyCombo::shiftFlag | capsLock), 768);
    const HotKeyCombo all{0, HotKeyCombo::command + HotKeyCombo::shift + HotKeyCombo::option + HotKeyCombo::control};
    EXPECT_EQ(all.modifierGlyphs(), "⌃⌥⇧⌘");
    EXPECT_EQ(all.cocoaModifiers(),
              HotKeyCombo::commandFlag | HotKeyCombo::shiftFlag | HotKeyCombo::optionFlag | HotKeyCombo::controlFlag);
    EXPECT_EQ((HotKeyCombo{0, 1 | HotKeyCombo::option}).cocoaModifiers(), HotKeyCombo::optionFlag);
    EXPECT_EQ((HotKeyCombo{49, HotKeyCombo::command}).displayString(), "⌘Space");
    EXPECT_EQ((HotKeyCombo{122, 0}).displayString(), "F1");
    EXPECT_EQ(HotKeyCombo::keyName(200), "#200");
    EXPECT_EQ(HotKeyCombo::keyName(53), "⎋");
    EXPECT_TRUE(HotKeyCombo::isFunctionKey(90));
    EXPECT_FALSE(HotKeyCombo::isFunctionKey(49));
    EXPECT_FALSE(HotKeyCombo::isFunctionKey(0));
}

TEST(HotKeyCombo, KeyNamesFollowTheDisplaysLayout) {
    ASSERT_NE(testing::X11Desktop::shared(), nullptr);
    EXPECT_EQ(KeyboardLayout::typedCharacter(0), "a");
    EXPECT_EQ(HotKeyCombo::keyName(0), "A");
    EXPECT_EQ(HotKeyCombo::keyName(21), "4");
    EXPECT_EQ(HotKeyCombo::keyName(44), "/");
    EXPECT_EQ(KeyboardLayout::typedCharacter(70000), std::nullopt);
}

TEST(HotKeyCombo, SystemShortcutsFromSymbolicHotKeys) {
    const SystemScreenshotShortcuts defaults;
    EXPECT_EQ(defaults.fullScreen.displayString().substr(0, 6), "⇧⌘");
    EXPECT_EQ(HotKeyCombo::systemScreenshotShortcuts(JSONTree::object()), defaults);
    const auto shortcuts = HotKeyCombo::systemScreenshotShortcuts(JSONTree::parse(R"({"AppleSymbolicHotKeys": {
        "30": {"enabled": false, "value": {"parameters": [52, 21, 1179648], "type": "standard"}},
        "28": {"value": {"parameters": [51, 20]}},
        "184": {"value": {"parameters": [53, 23, 1179648, 0]}}}})"));
    EXPECT_EQ(shortcuts.area, (HotKeyCombo{21, 768}));
    EXPECT_EQ(shortcuts.fullScreen, defaults.fullScreen);
    EXPECT_EQ(shortcuts.window, defaults.window);
    EXPECT_EQ(HotKeyCombo::systemScreenshotShortcuts(JSONTree::parse(R"({"AppleSymbolicHotKeys": [1]})")), defaults);
}

TEST(HotKeyCombo, Accelerators) {
    struct Case {
        const char* accelerator;
        std::optional<HotKeyCombo> expected;
    };
    for (const auto& c : {Case{"<Shift><Control>4", HotKeyCombo{21, 768}}, Case{"<Alt>Print", HotKeyCombo{105, 2048}},
                          Case{"<Super>a", HotKeyCombo{0, 4096}}, Case{"<Primary>F5", HotKeyCombo{96, 256}},
                          Case{"<Shift>Print", HotKeyCombo{105, 512}}, Case{"<Hyper>x", std::nullopt},
                          Case{"XF86Calculator", std::nullopt}}) {
        EXPECT_EQ(HotKeyCombo::fromAccelerator(c.accelerator), c.expected) << c.accelerator;
    }
}

TEST(HotKeyCombo, DesktopShortcutsFromGNOMEsSettings) {
    testing::TemporaryDirectory schemas;
    schemas.write("org.gnome.shell.keybindings.gschema.xml", R"(<?xml version="1.0"?>
<schemalist>
  <schema id="org.gnome.shell.keybindings" path="/org/gnome/shell/keybindings/">
    <key name="screenshot" type="as"><default>['&lt;Shift&gt;Print']</default></key>
    <key name="show-screenshot-ui" type="as"><default>['XF86Screenshot', 'Print']</default></key>
    <key name="screenshot-window" type="as"><default>[]</default></key>
  </schema>
</schemalist>
)");
    const auto compiled =
        testing::ProgramRun::run({"/usr/bin/glib-compile-schemas", "."}, schemas.path(), {}, std::chrono::seconds(30));
    ASSERT_EQ(compiled.exitCode, 0) << compiled.err;
    const testing::ScopedEnvironment directory("GSETTINGS_SCHEMA_DIR", schemas.path().string());
    const testing::ScopedEnvironment backend("GSETTINGS_BACKEND", std::string("memory"));
    const auto shortcuts = HotKeyCombo::desktopScreenshotShortcuts();
    EXPECT_EQ(shortcuts.fullScreen, (HotKeyCombo{105, HotKeyCombo::shift}));
    EXPECT_EQ(shortcuts.area, (HotKeyCombo{105, 0}));
    EXPECT_EQ(shortcuts.window, SystemScreenshotShortcuts{}.window);
}

}  // namespace
}  // namespace tavrin
