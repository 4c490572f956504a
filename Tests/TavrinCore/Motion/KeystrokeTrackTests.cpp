#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TavrinCore/Motion/KeystrokeTrack.h"

namespace tavrin {
namespace {

using Keys = std::vector<std::string>;

KeyEvent key(double ms, std::optional<std::string> character, std::vector<std::string> modifiers = {},
             std::string type = "keyDown", std::optional<bool> repeat = std::nullopt) {
    KeyEvent event;
    event.type = std::move(type);
    event.character = std::move(character);
    event.processTimeMs = ms;
    event.isARepeat = repeat;
    if (!modifiers.empty()) {
        event.activeModifiers = std::move(modifiers);
    }
    return event;
}

std::vector<Keys> shownKeys(const KeystrokeTrack& track) {
    std::vector<Keys> keys;
    for (const auto& press : track.presses) {
        keys.push_back(press.keys);
    }
    return keys;
}

TEST(KeystrokeTrack, LabelsOfKeys) {
    struct Case {
        std::string character;
        std::optional<std::string> label;
    };
    const Case cases[] = {
        {"", std::nullopt},
        {"\t", "⇥"},
        {"\r", "↩"},
        {"\x1b", "esc"},
        {"\x7f", "⌫"},
        {" ", "Space"},
        {"\uF700", "↑"},
        {"\uF72D", "Page Down"},
        {"\x19", "⇥"},
        {"\x03", "↩"},
        {"\uF704", "F1"},
        {"\uF708", "F5"},
        {"\uF726", "F35"},
        {"\u00A0", std::nullopt},  // whitespace
        {"\x01", std::nullopt},    // a control character without a name
        {"c", "C"},
        {"ß", "SS"},
        {"é", "É"},
        {"§", "§"},
        {"ab", "AB"},  // the whole text, upper case
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeystrokeTrack::label(c.character), c.label) << c.character;
    }
}

TEST(KeystrokeTrack, ShowsShortcutsAndNamedKeysButNotTyping) {
    const std::vector<KeyEvent> events{
        key(0, "c", {"command"}),
        key(5000, "4", {"shift", "command"}),
        key(10000, "a"),
        key(15000, "\t"),
        key(20000, "\x1b"),
        key(25000, "\uF708"),
        key(30000, std::nullopt, {"command"}),         // no character
        key(35000, "v", {"command"}, "keyDown", true),  // a repeat
        key(40000, "v", {"command"}, "keyUp"),
        key(45000, "x", {"capsLock"}),  // caps lock is no modifier: a plain letter
        key(50000, "\x01", {"control"}),
    };
    const KeystrokeTrack track(events, 0, false);
    EXPECT_EQ(shownKeys(track),
              (std::vector<Keys>{{"⌘", "C"}, {"⇧", "⌘", "4"}, {"⇥"}, {"esc"}, {"F5"}}));
    EXPECT_EQ(track.presses[0], (KeystrokeTrack::Press{{"⌘", "C"}, 0, 0, -100}));
    EXPECT_EQ(track.presses[0].displayEndMs(), 1500);
}

TEST(KeystrokeTrack, MergesRepeatsAndDropsShiftedTyping) {
    // Three ⌘Z within 2000 ms of each other are one press; a fourth 2500 ms later starts a new one. Origin 1000.
    const std::vector<KeyEvent> undo{key(3000, "z", {"command"}), key(1000, "z", {"command"}),
                                     key(2500, "z", {"command"}), key(5500, "z", {"command"})};
    const KeystrokeTrack track(undo, 1000, false);
    ASSERT_EQ(track.presses.size(), 2u);
    EXPECT_EQ(track.presses[0].firstKeyDownMs, 0);
    EXPECT_EQ(track.presses[0].lastKeyDownMs, 2000);
    EXPECT_EQ(track.presses[1].firstKeyDownMs, 4500);

    // Shift+h then i within a second is typing: nothing shows.
    const KeystrokeTrack shifted(std::vector<KeyEvent>{key(0, "H", {"shift"}), key(400, "i")}, 0, true);
    EXPECT_EQ(shownKeys(shifted), (std::vector<Keys>{{"I"}}));
}

TEST(KeystrokeTrack, SingleLettersShowAloneButNotWhenTypedQuickly) {
    const KeystrokeTrack lone(std::vector<KeyEvent>{key(0, "a")}, 0, true);
    EXPECT_EQ(shownKeys(lone), (std::vector<Keys>{{"A"}}));
    // Of three letters within a second, the first two cancel each other and the third stands alone.
    const KeystrokeTrack quick(std::vector<KeyEvent>{key(0, "a"), key(200, "b"), key(400, "c")}, 0, true);
    EXPECT_EQ(shownKeys(quick), (std::vector<Keys>{{"C"}}));
}

TEST(KeystrokeTrack, FadesInOutAndYieldsToTheNextPress) {
    const KeystrokeTrack track(std::vector<KeyEvent>{key(1000, "c", {"command"})}, 0, false);
    struct Case {
        double t;
        std::optional<double> opacity;
        double appear;
    };
    for (const Case& c : {Case{899, std::nullopt, 0}, Case{900, 0.0, 0}, Case{950, 0.5, 0.5}, Case{1000, 1.0, 1},
                          Case{2450, 0.5, 1}, Case{2500, 0.0, 1}, Case{2501, std::nullopt, 0}}) {
        const auto visible = track.visibleAt(c.t);
        ASSERT_EQ(visible.has_value(), c.opacity.has_value()) << c.t;
        if (visible) {
            EXPECT_NEAR(visible->opacity, *c.opacity, 1e-12) << c.t;
            EXPECT_NEAR(visible->appear, c.appear, 1e-12) << c.t;
            EXPECT_EQ(visible->press, &track.presses[0]);
        }
    }
    const KeystrokeTrack two(std::vector<KeyEvent>{key(0, "c", {"command"}), key(1000, "v", {"command"})}, 0, false);
    EXPECT_NEAR(two.visibleAt(850)->opacity, 0.5, 1e-12);  // the next press shows from 900
    EXPECT_EQ(two.visibleAt(950)->press, &two.presses[1]);
    EXPECT_FALSE(KeystrokeTrack().visibleAt(0));
}

TEST(KeystrokeTrack, SkipsKeyDownsWithoutATime) {
    const KeystrokeTrack track(
        std::vector<KeyEvent>{key(std::nan(""), "c", {"command"}), key(100, "v", {"command"})}, 0, false);
    EXPECT_EQ(track.skippedEvents, 1u);
    EXPECT_EQ(shownKeys(track), (std::vector<Keys>{{"⌘", "V"}}));
    EXPECT_FALSE(track.visibleAt(std::nan("")));
}

}  // namespace
}  // namespace tavrin
