#include <gtest/gtest.h>

#include "TavrinCore/AI/Tutorial/OtherTavrinCopy.h"
#include "TavrinCore/AI/Tutorial/WindowTitleMatch.h"

namespace tavrin {
namespace {

std::string argumentError(const JSONValue& arguments) {
    try {
        WindowTitleMatch::argument(arguments);
    } catch (const AITutorialArgs::Invalid& invalid) {
        return invalid.what();
    }
    return "";
}

TEST(WindowTitleMatch, Argument) {
    EXPECT_EQ(WindowTitleMatch::argument(JSONValue::parse(R"({"window_title":"  Notes "})")), "  Notes ");
    for (const char* absent : {R"({})", R"({"other":1})", R"({"window_title":null})", R"([1])", R"("Notes")"}) {
        EXPECT_EQ(WindowTitleMatch::argument(JSONValue::parse(absent)), std::nullopt) << absent;
    }
    for (const char* wrong : {R"({"window_title":"  \n"})", R"({"window_title":""})", R"({"window_title":3})",
                              R"({"window_title":true})", R"({"window_title":["a"]})", R"({"window_title":{}})"}) {
        EXPECT_EQ(argumentError(JSONValue::parse(wrong)), "window_title must be a window's title, as text.") << wrong;
    }
}

std::string pickError(const std::string& wanted, const std::vector<std::string>& titles) {
    const auto picked = WindowTitleMatch::pick(wanted, titles, "Notes");
    const auto* invalid = std::get_if<AITutorialArgs::Invalid>(&picked);
    return invalid ? invalid->message() : "";
}

TEST(WindowTitleMatch, PicksExactThenLooseMatches) {
    using Picked = std::variant<std::size_t, AITutorialArgs::Invalid>;
    EXPECT_EQ(WindowTitleMatch::pick("Notes", {"notes", "Notes"}, "Notes"), Picked(std::size_t{1}));
    EXPECT_EQ(WindowTitleMatch::pick(" notes ", {"Todo", "NOTES"}, "Notes"), Picked(std::size_t{1}));
    EXPECT_EQ(pickError("Notes", {"Notes", "Notes", "notes"}),
              "Notes has 2 windows titled \u201CNotes\u201D, so Tavrin can't tell which; bring the one you mean to the "
              "front and leave window_title out.");
    EXPECT_EQ(pickError("notes", {"Notes", "NOTES"}),
              "Notes has 2 windows titled \u201Cnotes\u201D, so Tavrin can't tell which; bring the one you mean to the "
              "front and leave window_title out.");
    EXPECT_EQ(pickError("Draft", {"Todo", "", "Shopping"}),
              "Notes has no window titled \u201CDraft\u201D; its windows are \u201CTodo\u201D, \u201CShopping\u201D.");
    EXPECT_EQ(pickError("Draft", {}), "Notes has no window titled \u201CDraft\u201D; none of its windows has a title.");
    EXPECT_EQ(pickError("Draft", {""}), "Notes has no window titled \u201CDraft\u201D; none of its windows has a title.");
}

TEST(OtherTavrinCopy, NotesAndMessages) {
    const std::string thisPath = "/opt/Tavrin";
    const OtherTavrinCopy work{"/Volumes/Work/Tavrin.app", {"Demo", ""}};
    const OtherTavrinCopy single{"/tmp/T", {"Only"}};
    const OtherTavrinCopy three{"/x", {"a", "b", "c"}};
    const OtherTavrinCopy closed{"/closed", {}};

    EXPECT_EQ(OtherTavrinCopy::readNote(thisPath, {work}),
              "\u201CDemo\u201D and an untitled window are open in another copy of Tavrin (/Volumes/Work/Tavrin.app), "
              "which a tutorial or guide can't act in. This read shows only this copy (/opt/Tavrin); to use one of "
              "those windows, open its project here with tavrin_open_in_editor.");
    EXPECT_EQ(OtherTavrinCopy::noWindowMessage(thisPath, {closed, single, three}),
              "This copy of Tavrin (/opt/Tavrin), the one tutorials and guides act in, has no window open. "
              "\u201COnly\u201D is open in another copy of Tavrin (/tmp/T); \u201Ca\u201D, \u201Cb\u201D and "
              "\u201Cc\u201D are open in another copy of Tavrin (/x), which a tutorial or guide can't act in. Open the "
              "project in this copy with tavrin_open_in_editor, or ask the person to quit the other copy.");
    EXPECT_EQ(OtherTavrinCopy::readNote(thisPath, {closed}), std::nullopt);
    EXPECT_EQ(OtherTavrinCopy::noWindowMessage(thisPath, {closed}),
              "This copy of Tavrin (/opt/Tavrin), the one tutorials and guides act in, has no window open.");
    EXPECT_EQ(OtherTavrinCopy::windowNote("/x"),
              "In another copy of Tavrin (/x), not the one this AI drives. Tutorials and guides that teach Tavrin "
              "can't use it: open the project in this copy with tavrin_open_in_editor.");
}

}  // namespace
}  // namespace tavrin
