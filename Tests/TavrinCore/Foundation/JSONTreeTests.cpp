#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "TavrinCore/Foundation/JSONErrors.h"
#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Foundation/StudioError.h"

namespace tavrin {
namespace {

JSONTree parse(std::string_view text) { return JSONTree::parse(text); }
std::string compact(const JSONTree& tree) { return JSONTree::data(tree, false); }

TEST(JSONTree, WritesNumbersInShortestPositionalForm) {
    struct Case {
        JSONTree value;
        const char* expected;
    };
    const Case cases[] = {
        {JSONTree(0.1), "0.1"},
        {JSONTree(0.1 + 0.2), "0.30000000000000004"},
        {JSONTree(2.0), "2"},
        {JSONTree(3.0), "3"},
        {JSONTree(1.5), "1.5"},
        {JSONTree(1e-05), "0.00001"},
        {JSONTree(1e20), "100000000000000000000"},
        {JSONTree(-0.25), "-0.25"},
        {JSONTree(-0.0), "0"},
        {JSONTree(48), "48"},
        {JSONTree(3), "3"},
        {JSONTree(std::int64_t{-9007199254740993}), "-9007199254740993"},
        {JSONTree(123456789.0), "123456789"},
        {JSONTree(true), "true"},
        {JSONTree(nullptr), "null"},
        {JSONTree(5e-324), nullptr},
        {JSONTree(1.7976931348623157e308), nullptr},
    };
    for (const auto& c : cases) {
        JSONTree::Array wrapped{c.value};
        const std::string text = compact(JSONTree(wrapped));
        if (c.expected != nullptr) {
            EXPECT_EQ(text, "[" + std::string(c.expected) + "]");
        }
        if (c.value.isNumber()) {
            EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        }
        // Every written number reads back to the same value.
        const JSONTree back = parse(text);
        EXPECT_EQ(back.arrayIf()->front(), c.value) << text;
    }
}

TEST(JSONTree, WritesWholeNumbersBeyondTwoToThe53WithTheirShortestDigits) {
    // The shortest digits that read back to the same double, then zeros up to the decimal point.
    const struct {
        double value;
        std::string expected;
    } cases[]{
        {1e20 / 3, "33333333333333330000"},
        {std::ldexp(1.0, 63), "9223372036854776000"},
        {-std::ldexp(1.0, 60), "-1152921504606847000"},
        {std::ldexp(1.0, 53) + 2, "9007199254740994"},
        {1e21, "1" + std::string(21, '0')},
        {1e300, "1" + std::string(300, '0')},
        {-1.5e17, "-150000000000000000"},
    };
    for (const auto& c : cases) {
        const std::string text = compact(JSONTree(JSONTree::Array{JSONTree(c.value)}));
        EXPECT_EQ(text, "[" + c.expected + "]");
        EXPECT_EQ(parse(text).arrayIf()->front().number(), c.value) << text;
        EXPECT_EQ(*JSONTree::shortestNumbers(JSONTree(c.value)).decimalIf(), JSONTree::Decimal{c.expected});
    }
    // Integers held as integers keep every digit.
    EXPECT_EQ(compact(JSONTree(JSONTree::Array{JSONTree(std::int64_t{9223372036854775807})})), "[9223372036854775807]");
}

TEST(JSONTree, KeepsIntegersAndFloatsApartAndBooleansNeverNumbers) {
    const JSONTree tree = parse(R"({"i": 3, "f": 3.0, "b": true, "e": 1e2})");
    EXPECT_EQ(tree.find("i")->kind(), JSONTree::Kind::integer);
    EXPECT_EQ(tree.find("f")->kind(), JSONTree::Kind::floating);
    EXPECT_EQ(tree.find("e")->kind(), JSONTree::Kind::floating);
    EXPECT_EQ(tree.find("b")->kind(), JSONTree::Kind::boolean);
    const JSONTree shortest = JSONTree::shortestNumbers(tree);
    EXPECT_EQ(shortest.find("b")->kind(), JSONTree::Kind::boolean);
    EXPECT_EQ(shortest.find("i")->kind(), JSONTree::Kind::integer);
    EXPECT_EQ(shortest.find("f")->kind(), JSONTree::Kind::decimal);
    EXPECT_EQ(compact(tree), R"({"b":true,"e":100,"f":3,"i":3})");
}

TEST(JSONTree, WritesSortedKeysUnescapedSlashAndRawUnicode) {
    JSONTree tree = JSONTree::object();
    tree["c"] = "a/b \"quoted\" \\ \n\t\x01 Zürich 東京";
    tree["a"] = 0.1;
    tree["b"] = 1;
    JSONTree nested = JSONTree::object();
    nested["z"] = 1;
    nested["y"] = JSONTree::Array{JSONTree(2), JSONTree::object(), JSONTree::array()};
    tree["d"] = nested;
    EXPECT_EQ(compact(tree),
              "{\"a\":0.1,\"b\":1,\"c\":\"a/b \\\"quoted\\\" \\\\ \\n\\t\\u0001 Zürich 東京\",\"d\":{\"y\":[2,{},[]],\"z\":1}}");
    EXPECT_EQ(JSONTree::data(tree, true),
              "{\n  \"a\" : 0.1,\n  \"b\" : 1,\n  \"c\" : \"a/b \\\"quoted\\\" \\\\ \\n\\t\\u0001 Zürich 東京\",\n"
              "  \"d\" : {\n    \"y\" : [\n      2,\n      {},\n      []\n    ],\n    \"z\" : 1\n  }\n}");
    EXPECT_EQ(parse(JSONTree::data(tree, true)), tree);
    EXPECT_EQ(parse(compact(tree)), tree);
}

TEST(JSONTree, RefusesUnwritableValuesAnywhere) {
    const std::string detail = "A value can’t be written as JSON";
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        JSONTree tree = JSONTree::object();
        tree["a"]["b"] = JSONTree::Array{JSONTree(1), JSONTree(bad)};
        try {
            JSONTree::data(tree, true);
            FAIL() << "wrote a non-finite number";
        } catch (const StudioError& error) {
            EXPECT_EQ(error.errorCase(), StudioError::Case::invalidFormat);
            EXPECT_EQ(error.detail(), detail);
            EXPECT_EQ(std::string(error.what()), "Invalid project: " + detail);
        }
    }
    JSONTree invalidText = JSONTree::object();
    invalidText["s"] = std::string("ok \xC3\x28");
    EXPECT_THROW(JSONTree::data(invalidText, false), StudioError);
    JSONTree invalidKey = JSONTree::object();
    invalidKey[std::string("\xFF")] = 1;
    EXPECT_THROW(JSONTree::data(invalidKey, false), StudioError);

    const JSONTree bare("text");
    EXPECT_EQ(&JSONTree::writable(bare), &bare);
}

TEST(JSONTree, ObjectFromRefusesOtherTopLevels) {
    for (const char* text : {"[1, 2]", "\"text\"", "5", "true", "null"}) {
        try {
            JSONTree::objectFrom(text);
            FAIL() << text;
        } catch (const StudioError& error) {
            EXPECT_EQ(error.detail(), "Expected a JSON object") << text;
        }
    }
    EXPECT_TRUE(JSONTree::objectFrom("{}").objectIf()->empty());
}

TEST(JSONTree, MalformedTextGivesParseErrorNamingWhere) {
    for (const char* text : {"", "{", "{\"a\": 1", "{\"a\" 1}", "{\"a\": 1} x", "[1,]", "{\"a\": tru}", "\"\xC3\x28\""}) {
        try {
            JSONTree::parse(text);
            FAIL() << text;
        } catch (const JSONParseError& error) {
            EXPECT_NE(std::string(error.what()).find("valid JSON"), std::string::npos) << error.what();
        }
    }
    try {
        JSONTree::parse("{\n  \"a\": [1, 2,\n  }");
        FAIL();
    } catch (const JSONParseError& error) {
        EXPECT_NE(std::string(error.what()).find("line 3"), std::string::npos) << error.what();
    }
}

TEST(JSONTree, RefusesNestingBeyondTheLimitWithoutOverflowingTheStack) {
    const std::string deep(100000, '[');
    EXPECT_THROW(JSONTree::parse(deep + std::string(100000, ']')), JSONParseError);
    const std::string fine = std::string(200, '[') + std::string(200, ']');
    EXPECT_NO_THROW(JSONTree::parse(fine));
}

TEST(JSONTree, RandomBytesNeverCrashTheParser) {
    std::mt19937 random(20261217);
    const std::string seeds[] = {R"({"a": [1, 2.5, {"b": null}], "c": "x/y", "d": true})", "[[[]]]", "{\"\\u00e9\": -0.0e-3}"};
    for (int round = 0; round < 4000; ++round) {
        std::string text = seeds[round % 3];
        const int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits; ++e) {
            const auto at = random() % (text.size() + 1);
            switch (random() % 3) {
            case 0: text.insert(at, 1, static_cast<char>(random() % 256)); break;
            case 1:
                if (at < text.size()) text.erase(at, 1);
                break;
            default:
                if (at < text.size()) text[at] = static_cast<char>(random() % 256);
            }
        }
        try {
            const JSONTree tree = JSONTree::parse(text);
            // Whatever parses can be written again when its strings are valid.
            if (JSONTree::isWritable(tree) && (tree.isObject() || tree.isArray())) {
                EXPECT_EQ(JSONTree::parse(JSONTree::data(tree, false)), tree);
            }
        } catch (const JSONParseError&) {
        }
    }
}

TEST(JSONTree, MergeFollowsTheRules) {
    auto merged = [](const char* base, const char* overlay) {
        const JSONTree b = parse(base);
        return JSONTree::merge(b, parse(overlay));
    };
    EXPECT_EQ(JSONTree::merge(nullptr, parse(R"({"a":1})")), parse(R"({"a":1})"));
    EXPECT_EQ(merged(R"({"a": 1, "b": {"c": 1, "d": 2}})", R"({"b": {"c": 3}, "e": null})"),
              parse(R"({"a": 1, "b": {"c": 3, "d": 2}, "e": null})"));
    EXPECT_EQ(merged(R"({"list": [1, 2, 3]})", R"({"list": [9]})"), parse(R"({"list": [9]})"));
    EXPECT_EQ(merged(R"({"spring": {"stiffness": 125}})", R"({"spring": null})"), parse(R"({"spring": null})"));
    EXPECT_EQ(merged(R"({"spring": null})", R"({"spring": {"stiffness": 170}})"), parse(R"({"spring": {"stiffness": 170}})"));
    EXPECT_EQ(merged("5", R"({"a": 1})"), parse(R"({"a": 1})"));
    EXPECT_EQ(merged(R"({"a": 1})", "5"), parse("5"));
    // The inputs are left as they were.
    const JSONTree base = parse(R"({"a": {"b": 1}})");
    const JSONTree copy = base;
    JSONTree::merge(base, parse(R"({"a": {"b": 2}})"));
    EXPECT_EQ(base, copy);
}

}  // namespace
}  // namespace tavrin
