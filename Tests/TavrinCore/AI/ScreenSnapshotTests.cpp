#include <gtest/gtest.h>

#include "Support/GoldenFile.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/AI/ScreenSnapshot.h"
#include "TavrinCore/AI/TutorialScript.h"
#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {
namespace {

ScreenElement element(std::int64_t ref, std::string role, std::string title, Rect frame = Rect(0, 0, 10, 10),
                      bool enabled = true, bool focused = false) {
    return ScreenElement{ref, std::move(role), std::move(title), std::nullopt, frame, enabled, focused};
}

ScreenSnapshot snapshotOf(std::vector<ScreenElement> elements) {
    return ScreenSnapshot{"Text Editor", "Untitled", Rect(0, 0, 800, 600), std::move(elements), std::nullopt,
                          std::nullopt};
}

ElementTarget target(std::optional<std::string> role, std::optional<std::string> title,
                     std::optional<std::int64_t> index = std::nullopt) {
    return ElementTarget{std::move(role), std::move(title), index};
}

TEST(ScreenElement, PlainRoles) {
    const std::vector<std::tuple<std::string, std::optional<std::string>, std::string>> cases{
        {"AXButton", std::nullopt, "button"},
        {"AXTextField", std::nullopt, "text field"},
        {"AXTextArea", std::nullopt, "text field"},
        {"AXLink", std::nullopt, "link"},
        {"AXMenuItem", std::nullopt, "menu item"},
        {"AXCheckBox", std::nullopt, "checkbox"},
        {"AXRadioButton", "AXTabGroup", "tab"},
        {"AXRadioButton", "AXGroup", "radio button"},
        {"AXRadioButton", std::nullopt, "radio button"},
        {"AXPopUpButton", std::nullopt, "pop-up button"},
        {"AXTab", std::nullopt, "tab"},
        {"AXStaticText", std::nullopt, "static text"},
        {"AXMenuBarItem", std::nullopt, "menu bar item"},
        {"AXURL", std::nullopt, "u r l"},
        {"Slider", std::nullopt, "slider"},
        {"AX", std::nullopt, ""},
        {"", std::nullopt, ""},
    };
    for (const auto& [role, parent, word] : cases) {
        EXPECT_EQ(ScreenElement::plainRole(role, std::nullopt, parent), word) << role;
        EXPECT_EQ(ScreenElement::plainRole(role, "AXSecureTextField", parent), word) << role;
    }
}

TEST(ScreenElement, DisplayTitles) {
    EXPECT_EQ(element(1, "button", " \n Save   \t as\r\n ").displayTitle(), "Save as");
    EXPECT_EQ(element(1, "button", std::string(80, 'a')).displayTitle(), std::string(80, 'a'));
    EXPECT_EQ(element(1, "button", std::string(79, 'a') + "e\u0301b").displayTitle(),
              std::string(79, 'a') + "e\u0301\u2026");
}

TEST(ScreenSnapshot, FrameTextsRoundHalvesAwayAndNeverOverflow) {
    EXPECT_EQ(ScreenSnapshot::frameText(Rect(480, 288, 64, 24)), "480,288,64,24");
    EXPECT_EQ(ScreenSnapshot::frameText(Rect(100, 50, -20.5, 10)), "80,50,21,10");
    EXPECT_EQ(ScreenSnapshot::frameText(Rect(12.5, -12.5, 0.4, 0)), "13,-13,0,0");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ScreenSnapshot::frameText(Rect(nan, 1e300, -1e16, 1e15)), "0,0,0,1000000000000000");
    const auto snapshot = snapshotOf({element(1, "button", "Far", Rect(inf, 2e15, 5, 5))});
    EXPECT_EQ(snapshot.describe(10, true),
              std::string(ScreenSnapshot::positionsNote) + "\n" + std::string(ScreenSnapshot::framesNote) +
                  "\nWindow frame 0,0,800,600\n#1 button \"Far\" at 0,0 frame 0,0,5,5");
    EXPECT_EQ(ScreenSnapshot::clickPoint(Rect(25, 0, -1, 2)), (Point{24.5, 1}));
}

TEST(ScreenSnapshot, DescribeLines) {
    auto snapshot = snapshotOf({element(3, "button", "Export", Rect(480, 288, 64, 24)),
                                element(5, "checkbox", "", Rect(-1, 0, 0, 0), false, true),
                                element(6, "text field", "Say \"hi\"", Rect(0, 0, 25, 10))});
    const std::string positions(ScreenSnapshot::positionsNote);
    EXPECT_EQ(snapshot.describe(200, false), positions +
                                                 "\n#3 button \"Export\" at 512,300"
                                                 "\n#5 checkbox at -1,0 (disabled) (focused)"
                                                 "\n#6 text field \"Say \"hi\"\" at 13,5");
    snapshot.partialReason = "the window has too many elements";
    snapshot.note = "Another copy is open.";
    EXPECT_EQ(snapshot.describe(0, false), positions +
                                               "\n\u2026 and 3 more not shown"
                                               "\n\u2026 (partial: the window has too many elements)"
                                               "\nNote: Another copy is open.");
    EXPECT_EQ(snapshot.describe(-4, false), snapshot.describe(0, false));
}

// A large read as the screen tool sends it: 200 of 250 elements listed, with frames, the partial line and the note.
TEST(ScreenSnapshot, DescribesALargeReadAsTheGoldenText) {
    const std::vector<std::string> roles{"button", "text field", "checkbox", "link", "menu item", "static text"};
    ScreenSnapshot snapshot = snapshotOf({});
    snapshot.windowFrame = Rect(120, 80.5, 1280, 800);
    for (std::int64_t i = 1; i <= 250; ++i) {
        const auto& role = roles[static_cast<std::size_t>(i) % roles.size()];
        std::string title = i % 7 == 0 ? "" : "Item " + std::to_string(i);
        if (i == 42) {
            title = "  A title\nthat runs over two lines and then keeps going well past the eighty-character limit ";
        }
        snapshot.elements.push_back(element(i, role, title, Rect(130 + (i % 10) * 120.25, 100 + (i / 10) * 30, 110, 24.5),
                                            i % 11 != 0, i == 17));
    }
    snapshot.partialReason = "Tavrin stopped reading after 250 elements";
    snapshot.note = "\u201CDemo\u201D is open in another copy of Tavrin (/opt/Tavrin), which a tutorial or guide can't act in.";
    const std::string text = snapshot.describe(200, true) + "\n";
    const std::string path = std::string(TAVRIN_SOURCE_DIR) + "/Tests/TavrinCore/AI/Golden/screen-read.txt";
    if (testing::GoldenFile::updating()) {
        testing::GoldenFile::write(path, text);
    }
    EXPECT_EQ(text, testing::readFile(path));
}

TEST(ScreenSnapshot, MatchingTargets) {
    const auto snapshot = snapshotOf({
        element(1, "button", "Export", Rect(400, 510, 20, 20)),
        element(2, "button", "Export All"),
        element(3, "button", "Export Selected"),
        element(4, "Button", "Cancel"),
        element(5, "checkbox", "Export", Rect(0, 0, 10, 10), false),
        element(6, "button", "Import", Rect(0, 0, 10, 10), false),
    });
    EXPECT_EQ(snapshot.match(target(" Button ", "export")), TargetMatch::found(snapshot.elements[0]));
    EXPECT_EQ(snapshot.match(target(std::nullopt, "EXPORT")), TargetMatch::found(snapshot.elements[0]));
    EXPECT_EQ(snapshot.match(target("button", "export s")), TargetMatch::found(snapshot.elements[2]));
    EXPECT_EQ(snapshot.match(target("button", "cancel")), TargetMatch::found(snapshot.elements[3]));
    EXPECT_EQ(snapshot.match(target("button", "as")).kind, TargetMatch::Kind::notFound);

    const auto prefixOnly = snapshotOf({snapshot.elements[1], snapshot.elements[2]});
    EXPECT_EQ(prefixOnly.match(target("button", "export")), TargetMatch::ambiguous(prefixOnly.elements));
    EXPECT_EQ(prefixOnly.match(target("button", "export", 1)), TargetMatch::found(prefixOnly.elements[1]));

    EXPECT_EQ(snapshot.match(target("button", "Export", 1)),
              TargetMatch::notFound("Asked for button named \"Export\" index 1 but only 1 match."));
    EXPECT_EQ(snapshot.match(target("button", "Export", -1)),
              TargetMatch::notFound("Asked for button named \"Export\" index -1 but only 1 match."));
    EXPECT_EQ(snapshot.match(target("checkbox", "Export", 3)),
              TargetMatch::notFound("No checkbox named \"Export\" found; one is on screen but disabled."));
    EXPECT_EQ(snapshot.match(target("button", "Import")),
              TargetMatch::notFound("No button named \"Import\" found; one is on screen but disabled."));
    EXPECT_EQ(snapshotOf({}).match(target(std::nullopt, std::nullopt)),
              TargetMatch::notFound("No element found. Nothing like it is on screen."));
    EXPECT_EQ(snapshot.match(target("link", "Help")), TargetMatch::notFound("No link named \"Help\" found. Nothing like it is on screen."));
}

TEST(ScreenSnapshot, SuggestionsRankContainingTitlesFirstAndListEachOnce) {
    const auto snapshot = snapshotOf({
        element(1, "button", "Paste"),
        element(2, "button", "Save"),
        element(3, "button", "Save"),
        element(4, "button", "Save"),
        element(5, "button", "Make a copy"),
        element(6, "button", "Pate"),
        element(7, "button", ""),
        element(8, "button", "Zoom"),
        element(9, "button", "Quit"),
    });
    EXPECT_EQ(snapshot.match(target("button", "copy")).refusal(),
              "No button named \"copy\" found. Nearest on screen: \"Make a copy\", \"Zoom\", \"Save\", "
              "\"Pate\", \"Quit\".");
    EXPECT_EQ(snapshot.match(target("link", std::nullopt)).refusal(), "No link found. Nothing like it is on screen.");
    const auto roleless = snapshotOf({element(1, "button", "A"), element(2, "link", "B"), element(3, "tab", "C"),
                                      element(4, "tab", "D"), element(5, "tab", "E"), element(6, "tab", "F")});
    EXPECT_EQ(roleless.match(target("tab", "zzz")).refusal(),
              "No tab named \"zzz\" found. Nearest on screen: \"C\", \"D\", \"E\", \"F\".");
}

TEST(ScreenSnapshot, AmbiguityRefusals) {
    const auto alike = TargetMatch::ambiguous({element(3, "button", "Export", Rect(400, 510, 20, 20)),
                                               element(9, "button", "export", Rect(400, 870, 20, 20))});
    EXPECT_EQ(alike.refusal(), "Found 2 buttons named Export: #3 at 410,520, #9 at 410,880; pass the element number "
                               "you mean (e.g. element: 3).");
    const auto untitled = TargetMatch::ambiguous({element(4, "checkbox", ""), element(5, "checkbox", "")});
    EXPECT_EQ(untitled.refusal(), "Found 2 checkboxs: #4 at 5,5, #5 at 5,5; pass the element number you mean (e.g. "
                                  "element: 4).");
    const auto mixed = TargetMatch::ambiguous({element(1, "button", "Save"), element(2, "link", "")});
    EXPECT_EQ(mixed.refusal(), "Found 2 matching elements: #1 button \"Save\" at 5,5, #2 link at 5,5; pass the element "
                               "number you mean (e.g. element: 1).");
    EXPECT_EQ(TargetMatch::found(element(1, "button", "")).refusal(), std::nullopt);
}

TEST(ScreenSnapshot, ResolvingByElementNumber) {
    const auto snapshot = snapshotOf({
        element(1, "button", "Export"),
        element(2, "button", "Export All"),
        element(3, "button", "Export Now", Rect(0, 0, 10, 10), false),
        element(4, "link", "Export", Rect(0, 0, 10, 10), false),
    });
    const auto exportButton = target("button", "Export");
    const std::vector<std::tuple<ElementTarget, std::optional<std::int64_t>, TargetResolution>> cases{
        {exportButton, std::nullopt, TargetResolution::found(snapshot.elements[0])},
        {target("button", "Zip"), std::nullopt,
         TargetResolution::refused("No button named \"Zip\" found. Nearest on screen: \"Export\", \"Export All\".")},
        {exportButton, 9,
         TargetResolution::refused("Element #9 isn't on screen now; read the screen again and pass a number from it.")},
        {exportButton, 1, TargetResolution::found(snapshot.elements[0])},
        {target("button", "Export A"), 2, TargetResolution::found(snapshot.elements[1])},
        {target(" button ", " Export ", 0), 2,
         TargetResolution::refused("Element #2 isn't one this step allows: it names match 1 of the button \"Export\", "
                                   "which is #1.")},
        {target("tab", std::nullopt, 0), 1,
         TargetResolution::refused("Element #1 isn't one this step allows: it names match 1 of the tab, and only 0 are "
                                   "on screen.")},
        {target("button", "Export", 1), 1,
         TargetResolution::refused("Element #1 isn't one this step allows: it names match 2 of the button \"Export\", "
                                   "and only 1 is on screen.")},
        {exportButton, 3, TargetResolution::refused("Element #3 is disabled.")},
        {exportButton, 4,
         TargetResolution::refused("Element #4 isn't one this step allows: it names the button \"Export\" (#1).")},
        {target("tab", std::nullopt), 4,
         TargetResolution::refused("Element #4 isn't one this step allows: it names the tab (none is on screen).")},
        {target(std::nullopt, std::nullopt), 3, TargetResolution::refused("Element #3 is disabled.")},
        {target(std::nullopt, "Import"), 4,
         TargetResolution::refused("Element #4 isn't one this step allows: it names the element \"Import\" (none is "
                                   "on screen).")},
    };
    for (const auto& [wanted, ref, expected] : cases) {
        EXPECT_EQ(snapshot.resolve(wanted, ref), expected) << (ref ? *ref : -1);
    }
}

TEST(ScreenSnapshot, JSONForm) {
    const auto button = element(3, "button", "Export", Rect(480, 288, 64, 24));
    EXPECT_EQ(JSONTree::data(JSONTree::encode(button), false),
              "{\"enabled\":true,\"focused\":false,\"frame\":[[480,288],[64,24]],\"ref\":3,\"role\":\"button\","
              "\"title\":\"Export\"}");
    const auto read = JSONTree::decode<ScreenElement>(JSONTree::parse(
        R"({"ref":1,"role":"x","title":"","value":null,"frame":[[0,0],[10,20]],"enabled":false,"focused":true})"));
    EXPECT_EQ(read, element(1, "x", "", Rect(0, 0, 10, 20), false, true));
    auto snapshot = snapshotOf({button});
    snapshot.note = "n";
    EXPECT_EQ(JSONTree::decode<ScreenSnapshot>(JSONTree::encode(snapshot)), snapshot);
    EXPECT_EQ(JSONTree::encode(snapshot).find("partialReason"), nullptr);
}

TEST(TutorialAction, SummariesAndTargets) {
    const auto save = target(std::nullopt, " Save ");
    const std::vector<std::pair<TutorialAction, std::string>> cases{
        {TutorialAction::click(save), "Click \"Save\""},
        {TutorialAction::click(target("icon", std::nullopt, 1), DragPoint{0.125, 0.5}), "Click an icon (match 2) at 13%, 50%"},
        {TutorialAction::doubleClick(target("row", ""), DragPoint{1, 0}), "Double-click a row at 100%, 0%"},
        {TutorialAction::click(target(std::nullopt, std::nullopt)), "Click an element"},
        {TutorialAction::click(target("Upload button", "  ")), "Click an Upload button"},
        {TutorialAction::type("a\nb\r\nc\rd"), "Type \"a\u23CEb\u23CEc\u23CEd\" (presses Return)"},
        {TutorialAction::type("hello", target("text field", std::nullopt)), "Type \"hello\" into a text field"},
        {TutorialAction::key("cmd+shift+s"), "Press cmd+shift+s"},
        {TutorialAction::scroll(std::nullopt, -120.4), "Scroll up 120 points"},
        {TutorialAction::scroll(target("list", std::nullopt), 0), "Scroll down 0 points in a list"},
        {TutorialAction::scroll(std::nullopt, 2.5), "Scroll down 3 points"},
        {TutorialAction::drag(std::nullopt, DragPoint{0.1, 0.2}, DragPoint{0.9, 0.8}),
         "Drag in the window from 10%, 20% to 90%, 80%"},
        {TutorialAction::drag(target("slider", "Volume"), DragPoint{0, 0}, DragPoint{1, 0}),
         "Drag in \"Volume\" from 0%, 0% to 100%, 0%"},
        {TutorialAction::wait(1000), "Wait 1 second"},
        {TutorialAction::wait(1500), "Wait 1.5 seconds"},
        {TutorialAction::wait(0), "Wait 0 seconds"},
        {TutorialAction::wait(1234.5678), "Wait 1.23457 seconds"},
        {TutorialAction::show(TavrinScreen{TavrinScreen::Kind::settings, "ai", ""}), "Open Settings on the AI tab"},
        {TutorialAction::show(TavrinScreen{TavrinScreen::Kind::settings, "links", ""}), "Open Settings on the Links tab"},
        {TutorialAction::show(TavrinScreen{TavrinScreen::Kind::settings, std::nullopt, ""}), "Open Settings"},
        {TutorialAction::show(TavrinScreen{TavrinScreen::Kind::barMenu, std::nullopt, "options"}),
         "Open the recording bar's Options menu"},
        {TutorialAction::show(TavrinScreen{TavrinScreen::Kind::onboarding, std::nullopt, ""}), "Open the welcome window"},
        {TutorialAction::show(TavrinScreen{TavrinScreen::Kind::recordingBar, std::nullopt, ""}), "Open the recording bar"},
        {TutorialAction::focusApp(), "Bring Text Editor to the front"},
    };
    for (const auto& [action, summary] : cases) {
        EXPECT_EQ(action.summary("Text Editor"), summary);
    }
    EXPECT_EQ(TutorialAction::type("x", save).elementTarget(), save);
    EXPECT_EQ(TutorialAction::click(save).elementTarget(), save);
    EXPECT_EQ(TutorialAction::scroll(std::nullopt, 1).elementTarget(), std::nullopt);
    EXPECT_EQ(TutorialAction::key("a").elementTarget(), std::nullopt);
}

TEST(DragPoint, PointsStayInsideTheFrame) {
    EXPECT_EQ((DragPoint{1, 0}.point(Rect(10, 20, 100, 50))), (Point{108, 22}));
    EXPECT_EQ((DragPoint{0.3, 0.9}.point(Rect(0, 0, 3, 3))), (Point{1.5, 1.5}));
    EXPECT_EQ((DragPoint{-0.5, 7}.point(Rect(0, 0, 104, 104))), (Point{2, 102}));
    EXPECT_EQ((DragPoint{std::numeric_limits<double>::quiet_NaN(), 0.5}.point(Rect(0, 0, 104, 104))), (Point{2, 52}));
}

}  // namespace
}  // namespace tavrin
