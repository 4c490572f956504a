#include <gtest/gtest.h>

#include <algorithm>

#include "TavrinCore/Privacy/SensitiveText.h"

namespace tavrin {
namespace {

constexpr std::size_t megabyte = 1 << 20;

std::string repeated(std::string_view piece, std::size_t size) {
    std::string text;
    text.reserve(size + piece.size());
    while (text.size() < size) {
        text += piece;
    }
    return text;
}

std::vector<TextLine> oneLine(std::string text) { return {{std::move(text), Rect(0, 0, 1000, 20), std::nullopt}}; }

bool isUTF8(const std::string& text) {
    const icu::UnicodeString decoded =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::string again;
    decoded.toUTF8String(again);
    return again == text && decoded.indexOf(static_cast<char16_t>(0xFFFD)) < 0;
}

TEST(HostileInput, ExponentialBacktrackingStopsAtTheTimeLimit) {
    const icu::RegexPattern* pattern = SensitiveText::regex("(a+)+$", false);
    ASSERT_NE(pattern, nullptr);
    // Without a limit this takes about 2^40 steps.
    std::string bait(40, 'a');
    bait += '!';
    const IndexedText text(bait);
    EXPECT_TRUE(TextMatching::ranges(pattern, text).empty());
}

TEST(HostileInput, AMegabyteLineGivesItsFindsAndNoHang) {
    // Seven stretches of 128 KiB, each built to make one detector slow (phone numbers: below).
    const std::string_view baits[] = {
        "a_b-",                         // name segments that never reach a label and an operator
        "x_password ",                  // labels without an operator
        "Zx9/",                         // one long token of low entropy, digits among extension marks
        "4",                            // one long number
        "abandon ",                     // list words without end
        "-----BEGIN PRIVATE KEY-----",  // key markers
        "e\u0301",                      // accents for the phrase search
    };
    std::string text = "jane@example.com ";
    for (const std::string_view bait : baits) {
        text += repeated(bait, megabyte / 8);
        text += ' ';
    }
    text += "end@example.org";
    const auto finds = SensitiveText::find(oneLine(text), {"falcon", "e"});
    // Each address is covered: found as itself, or within the whole line when a detector could not search it to
    // its end (the phone finder gives up on this much text dense with digits).
    for (const std::string email : {"jane@example.com", "end@example.org"}) {
        EXPECT_TRUE(std::any_of(finds.begin(), finds.end(), [&](const TextFind& find) {
            return find.text == email || (find.kind == SensitiveKind::phone && find.text == text);
        })) << email;
    }
}

// The phone finder goes on past candidates it rejects, however many there are before a number: here a hundred in
// a row of a table.
TEST(HostileInput, APhoneNumberAfterManyRejectedCandidatesIsFound) {
    for (const std::string_view filler : {"1.5 ", "12-34 ", "0.25 3.75 "}) {
        std::string text;
        for (std::size_t rejected = 0; rejected < 100; rejected += filler.size() > 6 ? 2 : 1) {
            text += filler;
        }
        text += "+1 (415) 555-0132";
        const IndexedText indexed(text);
        const auto ranges = SensitiveText::phones(text);
        ASSERT_EQ(ranges.size(), 1u) << filler;
        EXPECT_EQ(indexed.string(ranges[0]), "+1 (415) 555-0132") << filler;
    }
}

// A line the finder can't search to its end within its limits is covered whole rather than only up to where the
// search stopped: 128 KiB of phone numbers, and one more at the end.
TEST(HostileInput, ALineTooDenseToSearchIsCoveredWhole) {
    const std::string text = "jane@example.com " + repeated("555-2671 ", megabyte / 8) + "+1 (415) 555-0132";
    EXPECT_EQ(SensitiveText::phones(text), (std::vector<CharRange>{{0, IndexedText(text).count()}}));
    const auto finds = SensitiveText::find(oneLine(text), {});
    ASSERT_EQ(finds.size(), 1u);
    EXPECT_EQ(finds[0].kind, SensitiveKind::phone);
    EXPECT_EQ(finds[0].text, text);
}

TEST(HostileInput, ALineFullOfFindsKeepsEveryOne) {
    const std::string text = repeated("a@b.io ", megabyte);
    const std::vector<TextLine> lines = {{text, Rect(0, 0, 10.0 * static_cast<double>(text.size()), 20), std::nullopt}};
    EXPECT_EQ(SensitiveText::find(lines, {}).size(), text.size() / 7);
}

TEST(HostileInput, BytesThatAreNotUTF8ReadAsReplacementCharacters) {
    const std::string text = "\xff\xfe jane@example.com \xc0\xaf \xed\xa0\x80 4111 1111 1111 1111 \xc3";
    const auto finds = SensitiveText::find(oneLine(text), {});
    ASSERT_EQ(finds.size(), 2u);
    EXPECT_EQ(finds[0].text, "jane@example.com");
    EXPECT_EQ(finds[1].text, "4111 1111 1111 1111");
    // Each bad byte is one character of the 1000-pixel line.
    const int characters = IndexedText(text).count();
    EXPECT_DOUBLE_EQ(finds[0].box.x(), 3 * 1000.0 / characters);
    for (const TextFind& find : finds) {
        EXPECT_TRUE(isUTF8(find.text));
    }
    EXPECT_TRUE(SensitiveText::find(oneLine("\x80\x80\x80"), {}).empty());
}

}  // namespace
}  // namespace tavrin
