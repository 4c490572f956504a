#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "TavrinCore/Model/SourceSpans.h"

namespace tavrin {
namespace {

using testing::clip;

TEST(SourceSpans, PlacesTimesOnClipsOrTheHost) {
    const SourceSpans spans(90'000, {clip("a", 120'000, 5'000), clip("b", 125'000, 1'000)});
    struct Case {
        double time;
        const char* clip;  // null: the host
    };
    const Case cases[] = {
        {0, nullptr},     {90'000, nullptr}, {100'000, nullptr}, {120'000, "a"}, {125'000, "a"},
        {125'000.5, "b"}, {126'000, "b"},    {126'001, nullptr}, {-1, nullptr},  {std::nan(""), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        const ClipSource* found = spans.sourceContaining(c.time);
        EXPECT_EQ(found == nullptr ? std::string() : found->id, c.clip == nullptr ? "" : c.clip);
    }
    EXPECT_EQ(spans.spanContaining(100'000), (ClosedRange{0, 90'000}));
    EXPECT_EQ(spans.spanContaining(121'000), (ClosedRange{120'000, 125'000}));
    EXPECT_TRUE(spans.sameSource(10, 100'000));
    EXPECT_FALSE(spans.sameSource(10, 121'000));
    EXPECT_FALSE(spans.sameSource(121'000, 125'500));
    EXPECT_TRUE(spans.sameSource(121'000, 124'000));
}

TEST(SourceSpans, ExtentAndNextBase) {
    EXPECT_EQ(SourceSpans(90'000, {clip("a", 180'000, 5'000)}).extentMs(), 185'000);
    EXPECT_EQ(SourceSpans::single(90'000).extentMs(), 90'000);
    for (const auto& [extent, next] :
         {std::pair{0.0, 60'000.0}, {59'999.0, 120'000.0}, {60'000.0, 120'000.0}, {61'000.0, 180'000.0}}) {
        EXPECT_EQ(SourceSpans::single(extent).nextBaseMs(), next) << extent;
    }
    // An image clip spans an hour.
    EXPECT_EQ(SourceSpans(90'000, {clip("i", 180'000, ClipSource::imageSpanMs)}).nextBaseMs(), 3'840'000);
    // A negative duration is an empty span at its base.
    EXPECT_EQ(clip("n", 5'000, -100).span(), (ClosedRange{5'000, 5'000}));
}

TEST(ClipSource, DecodesStrictlyAndOmitsUnsetOptionals) {
    const JSONTree stored = JSONTree::parse(R"({"id": "a", "kind": "recording", "path": "clips/a.tavrin",
        "name": "Demo", "baseMs": 120000, "durationMs": 42000.5, "fit": "fill", "extra": 1})");
    const auto source = JSONTree::decode<ClipSource>(stored);
    EXPECT_EQ(source.kind, ClipSource::Kind::recording);
    EXPECT_EQ(source.fit, ClipFit::fill);
    EXPECT_FALSE(source.deviceFrame);
    EXPECT_FALSE(source.crop);
    EXPECT_EQ(source.encode(), JSONTree::parse(R"({"id": "a", "kind": "recording", "path": "clips/a.tavrin",
        "name": "Demo", "baseMs": 120000, "durationMs": 42000.5, "fit": "fill"})"));

    auto withOptions = source;
    withOptions.deviceFrame = false;
    withOptions.crop = Rect01{0.1, 0.2, 0.5, 0.5};
    EXPECT_EQ(JSONTree::decode<ClipSource>(withOptions.encode()), withOptions);

    for (const auto& [key, value] : {std::pair{"kind", "Video"}, {"kind", "gif"}, {"fit", "FIT"}, {"fit", ""}}) {
        JSONTree bad = stored;
        bad[key] = JSONTree(value);
        JSONTree array = JSONTree::array();
        array.push_back(stored);
        array.push_back(bad);
        try {
            JSONTree::decode<std::vector<ClipSource>>(array);
            ADD_FAILURE() << key << " " << value;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.path(), std::string("[1].") + key);
        }
    }
    JSONTree missing = stored;
    missing.erase("name");
    EXPECT_THROW(JSONTree::decode<ClipSource>(missing), DecodingError);
}

}  // namespace
}  // namespace tavrin
