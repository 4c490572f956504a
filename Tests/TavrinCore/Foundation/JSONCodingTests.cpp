#include <gtest/gtest.h>

#include <cmath>

#include "TavrinCore/Foundation/JSONCoding.h"
#include "TavrinCore/Foundation/Point01.h"
#include "TavrinCore/Foundation/RecordingRect.h"
#include "TavrinCore/Foundation/Rect01.h"
#include "TavrinCore/Foundation/StudioError.h"

namespace tavrin {
namespace {

// A record with one field of each kind.
struct Sample {
    double required = 0;
    Nullable<double> nullable;
    std::optional<std::string> optional;
    std::vector<Point01> points;

    static Sample decode(const JSONDecoder& d) {
        return {d.required<double>("required"), d.nullable<double>("nullable"), d.optional<std::string>("optional"),
                d.value<std::vector<Point01>>("points", {})};
    }
    JSONTree encode() const {
        JSONObjectEncoder e;
        e.required("required", required);
        e.nullable("nullable", nullable);
        e.optional("optional", optional);
        e.required("points", points);
        return std::move(e).tree();
    }
};

TEST(JSONCoding, FieldKindsEncodeAsTheirRulesSay) {
    EXPECT_EQ(JSONTree::data(JSONTree::encode(Sample{1.5, {}, {}, {}}), false),
              R"({"nullable":null,"points":[],"required":1.5})");
    EXPECT_EQ(JSONTree::data(JSONTree::encode(Sample{2, 0.5, "x", {{0.5, 1}}}), false),
              R"({"nullable":0.5,"optional":"x","points":[{"x":0.5,"y":1}],"required":2})");
    const auto decoded = JSONTree::decode<Sample>(JSONTree::parse(R"({"required": 1, "nullable": null, "optional": null})"));
    EXPECT_EQ(decoded.required, 1.0);
    EXPECT_FALSE(decoded.nullable.hasValue());
    EXPECT_FALSE(decoded.optional.has_value());
}

TEST(JSONCoding, MalformedInputNamesThePath) {
    struct Case {
        const char* json;
        DecodingError::Kind kind;
        const char* path;
    };
    const Case cases[] = {
        {R"({"nullable": 1})", DecodingError::Kind::keyNotFound, "required"},
        {R"({"required": 1})", DecodingError::Kind::keyNotFound, "nullable"},
        {R"({"required": null, "nullable": 1})", DecodingError::Kind::valueNotFound, "required"},
        {R"({"required": "1", "nullable": 1})", DecodingError::Kind::typeMismatch, "required"},
        {R"({"required": true, "nullable": 1})", DecodingError::Kind::typeMismatch, "required"},
        {R"({"required": 1, "nullable": 1, "optional": 5})", DecodingError::Kind::typeMismatch, "optional"},
        {R"({"required": 1, "nullable": 1, "points": [{"x": 1, "y": 1}, {"x": 1}]})", DecodingError::Kind::keyNotFound,
         "points[1].y"},
        {R"({"required": 1, "nullable": 1, "points": [null]})", DecodingError::Kind::valueNotFound, "points[0]"},
        {R"({"required": 1, "nullable": 1, "points": {"x": 1}})", DecodingError::Kind::typeMismatch, "points"},
    };
    for (const auto& c : cases) {
        try {
            JSONTree::decode<Sample>(JSONTree::parse(c.json));
            FAIL() << c.json;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.json;
            EXPECT_EQ(error.path(), c.path) << c.json;
            EXPECT_NE(std::string(error.what()).find(c.path), std::string::npos);
        }
    }
    EXPECT_THROW(JSONTree::decode<Sample>(JSONTree::parse("[1]")), DecodingError);
    EXPECT_THROW(JSONTree::decode<Sample>(JSONTree()), DecodingError);
}

TEST(JSONCoding, IntegersRefuseFractionsAndOverflow) {
    EXPECT_EQ(JSONTree::decode<int>(JSONTree(2.0)), 2);
    EXPECT_EQ(JSONTree::decode<std::int64_t>(JSONTree(std::int64_t{-5})), -5);
    EXPECT_THROW(JSONTree::decode<int>(JSONTree(1.5)), DecodingError);
    EXPECT_THROW(JSONTree::decode<int>(JSONTree(std::int64_t{1} << 40)), DecodingError);
    EXPECT_THROW(JSONTree::decode<std::uint32_t>(JSONTree(-1)), DecodingError);
    EXPECT_THROW(JSONTree::decode<std::int64_t>(JSONTree(9.3e18)), DecodingError);
    EXPECT_THROW(JSONTree::decode<int>(JSONTree(true)), DecodingError);
    EXPECT_THROW(JSONTree::decode<bool>(JSONTree(1)), DecodingError);
}

TEST(JSONCoding, EncodingANonFiniteNumberFailsNamingIt) {
    try {
        JSONTree::encode(Sample{1, std::nan(""), {}, {}});
        FAIL();
    } catch (const EncodingError& error) {
        EXPECT_EQ(error.path(), "nullable");
    }
    // Decoding checks writability first.
    JSONTree tree = JSONTree::object();
    tree["required"] = std::numeric_limits<double>::infinity();
    tree["nullable"] = nullptr;
    EXPECT_THROW(JSONTree::decode<Sample>(tree), StudioError);
}

TEST(UnitValues, DecodeAndEncodeUnchanged) {
    EXPECT_EQ(JSONTree::decode<Point01>(JSONTree::parse(R"({"x": 0.5, "y": 1})")), (Point01{0.5, 1.0}));
    EXPECT_EQ(JSONTree::decode<Point01>(JSONTree::parse(R"({"x": 1, "y": 1.0})")), (Point01{1, 1}));
    try {
        JSONTree::decode<Point01>(JSONTree::parse(R"({"x": 0.5})"));
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound);
    }
    try {
        JSONTree::decode<Point01>(JSONTree::parse(R"({"x": 0.5, "y": null})"));
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::valueNotFound);
    }
    const Rect01 outside{-0.1, 0, 2, 1};
    EXPECT_EQ(JSONTree::decode<Rect01>(JSONTree::encode(outside)), outside);
    EXPECT_EQ(JSONTree::data(JSONTree::encode(outside), false), R"({"height":1,"width":2,"x":-0.1,"y":0})");
    EXPECT_EQ((Point01{0, 0}), (Point01{-0.0, 0}));
    EXPECT_EQ(Point01Hash{}({0, 0}), Point01Hash{}({-0.0, 0}));
}

TEST(RecordingRect, StandardisesPlatformRectanglesAndKeepsFields) {
    EXPECT_EQ(RecordingRect(Rect(100, 50, -40, 30)), (RecordingRect{60, 50, 40, 30}));
    EXPECT_EQ((RecordingRect{0, 0, -5, 3}).cgRect().width(), -5);
    EXPECT_EQ(JSONTree::data(JSONTree::encode(RecordingRect{0.5, 2, 640, 360}), false),
              R"({"height":360,"width":640,"x":0.5,"y":2})");
    EXPECT_THROW(JSONTree::decode<RecordingRect>(JSONTree::parse(R"({"x": 10, "y": 20, "width": 300})")), DecodingError);
    EXPECT_EQ(JSONTree::decode<RecordingRect>(
                  JSONTree::parse(R"({"x": 1, "y": 2, "width": 3, "height": 4, "other": "ignored"})")),
              (RecordingRect{1, 2, 3, 4}));
    EXPECT_EQ(RecordingRectHash{}({0, 1, 2, 3}), RecordingRectHash{}({-0.0, 1, 2, 3}));
}

TEST(Rect, FollowsThePlatformRules) {
    EXPECT_TRUE(Rect::null().isNull());
    EXPECT_TRUE(Rect(0, 0, 10, 10).intersection(Rect(20, 20, 5, 5)).isNull());
    EXPECT_EQ(Rect(0, 0, 10, 10).intersection(Rect(5, -5, 10, 10)), Rect(5, 0, 5, 5));
    EXPECT_EQ(Rect(10, 10, -10, -10).intersection(Rect(5, 5, 10, 10)), Rect(5, 5, 5, 5));
    EXPECT_FALSE(Rect(0, 0, 10, 10).intersects(Rect(10, 0, 5, 5)));
    EXPECT_EQ(Rect::null().unionWith(Rect(1, 2, 3, 4)), Rect(1, 2, 3, 4));
    EXPECT_EQ(Rect(0, 0, 1, 1).unionWith(Rect(2, 2, 1, 1)), Rect(0, 0, 3, 3));
    EXPECT_TRUE(Rect(0, 0, 10, 10).contains(Point{0, 0}));
    EXPECT_FALSE(Rect(0, 0, 10, 10).contains(Point{10, 5}));
    EXPECT_TRUE(Rect(0, 0, 4, 4).insetBy(3, 0).isNull());
    EXPECT_EQ(Rect(0.5, 0.5, 1, 1).integral(), Rect(0, 0, 2, 2));
}

}  // namespace
}  // namespace tavrin
