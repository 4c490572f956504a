#include <gtest/gtest.h>

#include <cmath>

#include "TavrinCore/AI/MCP/JSONValue.h"
#include "TavrinCore/Foundation/JSONErrors.h"
#include "TavrinCore/Foundation/JSONTree.h"

namespace tavrin {
namespace {

TEST(JSONValue, ReadsEachKindWithoutConversion) {
    const JSONValue value = JSONValue::parse(R"({"a":null,"t":true,"n":1,"s":"1","list":[1,"x"]})");
    ASSERT_NE(value["a"], nullptr);
    EXPECT_TRUE(value["a"]->isNull());
    EXPECT_EQ(value["b"], nullptr);
    EXPECT_EQ(value["t"]->boolean(), true);
    EXPECT_EQ(value["t"]->number(), std::nullopt);
    EXPECT_EQ(value["n"]->number(), 1.0);
    EXPECT_EQ(value["n"]->boolean(), std::nullopt);
    EXPECT_EQ(value["s"]->number(), std::nullopt);
    EXPECT_EQ((*value["list"])["x"], nullptr);
    EXPECT_EQ((*value["s"])["x"], nullptr);
    EXPECT_EQ(JSONValue(1), JSONValue(1.0));
    EXPECT_NE(JSONValue(1), JSONValue("1"));
    EXPECT_NE(JSONValue(true), JSONValue(1));
}

TEST(JSONValue, NaNEqualsNothingAndCannotBeWritten) {
    const JSONValue nan(std::nan(""));
    EXPECT_NE(nan, nan);
    EXPECT_EQ(JSONValue(JSONValue::Array{1, nan}).compactText(), std::nullopt);
    EXPECT_EQ(JSONValue(INFINITY).compactText(), std::nullopt);
    EXPECT_EQ(JSONValue(0.0), JSONValue(-0.0));
}

TEST(JSONValue, CompactText) {
    const std::vector<std::pair<JSONValue, std::string>> cases{
        {JSONValue(7), "7"},
        {JSONValue(-32601), "-32601"},
        {JSONValue(7.5), "7.5"},
        {JSONValue(0.1), "0.1"},
        {JSONValue("a/b"), R"("a\/b")"},
        {JSONValue("line\nbreak \"q\" \\ é"), "\"line\\nbreak \\\"q\\\" \\\\ é\""},
        {JSONValue(JSONValue::Object{}), "{}"},
        {JSONValue(JSONValue::Array{}), "[]"},
        {JSONValue(JSONValue::Object{{"k", JSONValue::Array{true, nullptr}}}), R"({"k":[true,null]})"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(value.compactText(), text);
    }
}

TEST(JSONValue, WritingAndReadingBackGivesAnEqualValue) {
    const JSONValue value = JSONValue::Object{
        {"id", 9007199254740993.0}, {"f", 1e-7}, {"big", 1e300}, {"s", "x/y\u2028\x01"},
        {"nested", JSONValue::Array{JSONValue::Object{{"a", false}}, -0.25, ""}}};
    const auto text = value.compactText();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find('\n'), std::string::npos);
    EXPECT_EQ(JSONValue::parse(*text), value);
}

// A number a double can't hold keeps its text, so that it is written back and compared exactly; one a double
// holds is the double alone, however it was written.
TEST(JSONValue, NumbersBeyondADoubleKeepTheirText) {
    const JSONValue exact = JSONValue::parse("9007199254740993");
    EXPECT_EQ(exact.compactText(), "9007199254740993");
    EXPECT_EQ(exact.number(), 9007199254740992.0);
    EXPECT_NE(exact, JSONValue::parse("9007199254740992"));
    EXPECT_EQ(exact, JSONValue::parse("9.007199254740993e15"));
    EXPECT_EQ(JSONValue::parse("[123456789012345678901234567890]").compactText(), "[123456789012345678901234567890]");
    EXPECT_EQ(JSONValue::parse("7.50").compactText(), "7.5");
    EXPECT_EQ(JSONValue::parse("9007199254740992").compactText(), "9007199254740992");
    EXPECT_EQ(JSONValue::parse("-0.0"), JSONValue(0));
    EXPECT_EQ(JSONValue::parse("1E2"), JSONValue(100));
    EXPECT_EQ(JSONValue::parse("9007199254740993").toTree(), JSONTree(std::int64_t{9007199254740993}));
    // Powers of ten at the edge of what can be read and beyond are kept as text and compared without overflowing.
    for (const std::string text : {"50e9223372036854775807", "-0.5e-9223372036854775808", "1e99999999999999999999"}) {
        EXPECT_EQ(JSONValue::numberText(text).compactText(), text);
        EXPECT_EQ(JSONValue::numberText(text), JSONValue::numberText(text)) << text;
    }
}

TEST(JSONValue, RefusesWhatIsNotOneJSONValue) {
    for (const char* text : {"", "{", "[1,]", "{\"a\":1} x", "nul", "\"\xff\"", "01", "1.", "-"}) {
        EXPECT_THROW(JSONValue::parse(text), JSONParseError) << text;
    }
    EXPECT_THROW(JSONValue::parse(std::string(600, '[') + std::string(600, ']')), JSONParseError) << "too deep";
}

}  // namespace
}  // namespace tavrin
