#include <gtest/gtest.h>

#include "TavrinCore/Model/AutoMaskSettings.h"

namespace tavrin {
namespace {

TEST(AutoMaskSettings, ReadsLenientlyWithDefaults) {
    const AutoMaskSettings defaults(false, false, {}, 8, {});
    EXPECT_EQ(AutoMaskSettings(nullptr), defaults);
    const JSONTree empty = JSONTree::object();
    EXPECT_EQ(AutoMaskSettings(&empty), defaults);
    EXPECT_FALSE(defaults.isOn());

    const JSONTree processing = JSONTree::parse(R"({
        "autoMaskSensitiveData": 1, "autoMaskFaces": true,
        "sensitiveDataCustomPhrases": ["alpha", 3, "beta", null],
        "sensitiveDataExpandPx": 12, "tavrinDismissedSensitiveItems": "item-1",
        "improveRecordingQuality01": 0.5})");
    const AutoMaskSettings read(&processing);
    EXPECT_EQ(read, AutoMaskSettings(false, true, {"alpha", "beta"}, 12, {}));
    EXPECT_TRUE(read.isOn());

    const JSONTree textNumber = JSONTree::parse(R"({"sensitiveDataExpandPx": "12"})");
    EXPECT_EQ(AutoMaskSettings(&textNumber).expandPx, 8);
}

TEST(AutoMaskSettings, WritesOnlyTheFieldsThatChanged) {
    JSONTree processing = JSONTree::parse(R"({"improveRecordingQuality01": 0.5})");
    AutoMaskSettings saved(&processing);

    AutoMaskSettings edited = saved;
    edited.hidesFaces = true;
    edited.expandPx = 12;
    edited.customPhrases = {"Blue Fox"};
    edited.applyTo(processing, saved);
    EXPECT_EQ(processing, JSONTree::parse(R"({"improveRecordingQuality01": 0.5, "autoMaskFaces": true,
        "sensitiveDataExpandPx": 12, "sensitiveDataCustomPhrases": ["Blue Fox"]})"));
    saved = edited;

    edited.hidesFaces = false;
    edited.expandPx = 8;
    edited.customPhrases.clear();
    edited.dismissedItemIDs = {"a"};
    edited.applyTo(processing, saved);
    EXPECT_EQ(processing, JSONTree::parse(R"({"improveRecordingQuality01": 0.5,
        "tavrinDismissedSensitiveItems": ["a"]})"));
    saved = edited;

    edited.dismissedItemIDs.clear();
    edited.applyTo(processing, saved);
    EXPECT_EQ(processing, JSONTree::parse(R"({"improveRecordingQuality01": 0.5})"));

    // Unchanged fields leave their keys alone, whatever the object holds for them.
    JSONTree foreign = JSONTree::parse(R"({"autoMaskFaces": "yes", "sensitiveDataExpandPx": 99})");
    const JSONTree before = foreign;
    edited.applyTo(foreign, edited);
    EXPECT_EQ(foreign, before);
}

TEST(AutoMaskSettings, ParsesTypedPhrases) {
    using Phrases = std::vector<std::string>;
    EXPECT_EQ(AutoMaskSettings::parsePhrases(" Blue  Fox , blue fox,,Red\tBird "), (Phrases{"Blue Fox", "Red Bird"}));
    EXPECT_EQ(AutoMaskSettings::parsePhrases(","), Phrases{});
    EXPECT_EQ(AutoMaskSettings::parsePhrases("   "), Phrases{});
    // Unicode white space (no-break space, ideographic space, line separator) splits words too; case folding
    // reaches beyond ASCII.
    EXPECT_EQ(AutoMaskSettings::parsePhrases("Grüße\u00A0Welt,\u3000GRÜSSE welt ,grüße\u2028WELT"),
              (Phrases{"Grüße Welt", "GRÜSSE welt"}));
}

}  // namespace
}  // namespace tavrin
