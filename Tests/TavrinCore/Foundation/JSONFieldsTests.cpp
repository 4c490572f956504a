#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>
#include <utility>

#include "TavrinCore/Foundation/GeometryCoding.h"
#include "TavrinCore/Foundation/JSONEnumTexts.h"
#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

enum class Fit { fit, fill };

template <>
struct JSONEnumTexts<Fit> {
    static constexpr std::string_view name = "Fit";
    static constexpr std::array<std::pair<Fit, std::string_view>, 2> texts{{{Fit::fit, "fit"}, {Fit::fill, "fill"}}};
};

namespace {

// A flag stored as "yes" or "no".
struct YesNo {
    bool decode(const JSONDecoder& decoder) const {
        const auto text = decoder.decode<std::string>();
        if (text != "yes" && text != "no") {
            decoder.dataCorrupted("not yes or no");
        }
        return text == "yes";
    }
    JSONTree encode(bool value) const { return JSONTree(value ? "yes" : "no"); }
};

// A record with one field under each policy.
struct Settings {
    std::string id;
    double size = 48;
    std::vector<double> marks = {1};
    std::optional<double> scale;
    std::optional<std::string> note;
    bool shown = false;
    bool flag = false;
    double zoom = 1;
    Fit fit = Fit::fit;
    JSONTree::Object others;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        using namespace jsonfields;
        visit("id", self.id, orElse([] { return std::string("fresh"); }));
        visit("size", self.size, orDefault);
        visit("marks", self.marks, lenient);
        visit("scale", self.scale, lenient);
        visit("note", self.note, nullWhenAbsent);
        visit("shown", self.shown, orDefault, omittedWhen(false));
        visit("flag", self.flag, orDefault, as<YesNo>());
        visit("zoom", self.zoom, orDefault, repaired([](double zoom) { return std::clamp(zoom, 0.5, 4.0); }));
        visit("fit", self.fit, orDefault, unknownTextAs(Fit::fill));
        visit(otherMembers, self.others);
    }
    TAVRIN_JSON_FIELDS(Settings)
};

// A note whose place is written only when it has no anchor, and whose label only when it is shown.
struct Note {
    std::optional<std::int64_t> anchor;
    double x = 0;
    bool shown = true;
    std::string label;
    Rect frame;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        using namespace jsonfields;
        visit("anchor", self.anchor);
        visit("x", self.x, when([](const Note& note) { return !note.anchor; }));
        visit("shown", self.shown);
        visit("label", self.label, orDefault, writtenIf([](const Note& note) { return note.shown; }));
        visit("frame", self.frame, orDefault);
    }
    TAVRIN_JSON_FIELDS(Note)
};

struct Named {
    std::string name;
    Rect frame;

    static constexpr bool jsonNullNamesType = true;
    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("name", self.name);
        visit("frame", self.frame);
    }
    TAVRIN_JSON_FIELDS(Named)
};

struct Shape {
    enum class Kind { circle, box };
    static constexpr std::array<std::string_view, 2> jsonCaseNames{"circle", "box"};
    Kind kind = Kind::circle;
    double radius = 0;
    double width = 0;
    double height = 0;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        using jsonfields::inCases;
        visit("r", self.radius, inCases(Kind::circle));
        visit("w", self.width, inCases(Kind::box));
        visit("h", self.height, inCases(Kind::box));
    }
    TAVRIN_JSON_CASES(Shape)
};

template <class T>
T read(std::string_view text) {
    return JSONTree::decode<T>(JSONTree::parse(text));
}

template <class T>
std::string written(const T& value) {
    return JSONTree::data(JSONTree::encode(value), false);
}

DecodingError failure(const std::function<void()>& decode) {
    try {
        decode();
    } catch (const DecodingError& error) {
        return error;
    }
    ADD_FAILURE() << "decoded";
    return DecodingError(DecodingError::Kind::dataCorrupted, "", "");
}

TEST(JSONFields, PoliciesReadAndWriteAsTheySay) {
    const Settings empty = read<Settings>("{}");
    EXPECT_EQ(empty.id, "fresh");
    EXPECT_EQ(empty.size, 48);
    EXPECT_EQ(empty.marks, std::vector<double>{1});
    EXPECT_EQ(empty.scale, std::nullopt);
    EXPECT_EQ(empty.fit, Fit::fit);
    EXPECT_EQ(written(empty), R"({"fit":"fit","flag":"no","id":"fresh","marks":[1],"note":null,"size":48,"zoom":1})");

    const Settings odd = read<Settings>(
        R"({"id":null,"size":null,"marks":"bad","scale":"bad","note":"n","shown":true,"flag":"yes","zoom":9,)"
        R"("fit":"cover","later":{"a":1}})");
    EXPECT_EQ(odd.id, "fresh");
    EXPECT_EQ(odd.size, 48);
    EXPECT_EQ(odd.marks, std::vector<double>{1});
    EXPECT_EQ(odd.scale, std::nullopt);
    EXPECT_EQ(odd.note, "n");
    EXPECT_TRUE(odd.shown);
    EXPECT_TRUE(odd.flag);
    EXPECT_EQ(odd.zoom, 4);
    EXPECT_EQ(odd.fit, Fit::fill);
    EXPECT_EQ(written(odd), R"({"fit":"fill","flag":"yes","id":"fresh","later":{"a":1},"marks":[1],"note":"n",)"
                            R"("shown":true,"size":48,"zoom":4})");

    const Settings good = read<Settings>(R"({"id":"a","size":20,"marks":[2,3],"scale":0.5,"zoom":0.1})");
    EXPECT_EQ(good.id, "a");
    EXPECT_EQ(good.size, 20);
    EXPECT_EQ(good.marks, (std::vector<double>{2, 3}));
    EXPECT_EQ(good.scale, 0.5);
    EXPECT_EQ(good.zoom, 0.5);

    // Only lenient fields swallow a value of the wrong kind.
    const struct {
        const char* json;
        DecodingError::Kind kind;
        const char* path;
    } bad[]{
        {R"({"id":5})", DecodingError::Kind::typeMismatch, "id"},
        {R"({"size":"big"})", DecodingError::Kind::typeMismatch, "size"},
        {R"({"note":5})", DecodingError::Kind::typeMismatch, "note"},
        {R"({"flag":"maybe"})", DecodingError::Kind::dataCorrupted, "flag"},
        {R"({"fit":5})", DecodingError::Kind::typeMismatch, "fit"},
    };
    for (const auto& c : bad) {
        const DecodingError error = failure([&] { read<Settings>(c.json); });
        EXPECT_EQ(error.kind(), c.kind) << c.json;
        EXPECT_EQ(error.path(), c.path) << c.json;
    }
}

TEST(JSONFields, ConditionsDecideWhatIsReadAndWritten) {
    const Note anchored = read<Note>(R"({"anchor":3,"x":"ignored","shown":false,"label":"L","frame":[[1,2],[3,4]]})");
    EXPECT_EQ(anchored.anchor, 3);
    EXPECT_EQ(anchored.x, 0);
    EXPECT_EQ(anchored.label, "L");
    EXPECT_EQ(anchored.frame, Rect(1, 2, 3, 4));
    EXPECT_EQ(written(anchored), R"({"anchor":3,"frame":[[1,2],[3,4]],"shown":false})");

    const Note free = read<Note>(R"({"x":7,"shown":true})");
    EXPECT_EQ(free.x, 7);
    EXPECT_EQ(written(free), R"({"frame":[[0,0],[0,0]],"label":"","shown":true,"x":7})");
    EXPECT_EQ(failure([] { read<Note>(R"({"shown":true})"); }).path(), "x");
}

TEST(JSONFields, NullUnderARequiredKeyNamesTheTypeWhereTheRecordAsks) {
    const DecodingError name = failure([] { read<Named>(R"({"name":null,"frame":[[0,0],[1,1]]})"); });
    EXPECT_EQ(name.kind(), DecodingError::Kind::valueNotFound);
    EXPECT_EQ(name.reason(), "Expected String value but found null instead");
    EXPECT_EQ(failure([] { read<Shape>(R"({"circle":{"r":null}})"); }).reason(), "Expected a value but found null");
    // Geometry reads a null as a value of the wrong kind.
    const DecodingError frame = failure([] { read<Named>(R"({"name":"n","frame":null})"); });
    EXPECT_EQ(frame.kind(), DecodingError::Kind::typeMismatch);
    EXPECT_EQ(frame.path(), "frame");
    EXPECT_EQ(failure([] { read<Named>(R"({"name":"n"})"); }).kind(), DecodingError::Kind::keyNotFound);
}

TEST(JSONFields, TaggedUnionsWriteOneMemberNamedAfterTheCase) {
    Shape box;
    box.kind = Shape::Kind::box;
    box.width = 2;
    box.height = 3;
    box.radius = 9;
    EXPECT_EQ(written(box), R"({"box":{"h":3,"w":2}})");
    const Shape circle = read<Shape>(R"({"circle":{"r":1.5,"w":7},"note":1})");
    EXPECT_EQ(circle.kind, Shape::Kind::circle);
    EXPECT_EQ(circle.radius, 1.5);
    EXPECT_EQ(circle.width, 0);

    const DecodingError two = failure([] { read<Shape>(R"({"circle":{},"box":{}})"); });
    EXPECT_EQ(two.kind(), DecodingError::Kind::typeMismatch);
    EXPECT_EQ(two.reason(), "Invalid number of keys found, expected one.");
    EXPECT_EQ(failure([] { read<Shape>(R"({"square":{}})"); }).reason(), "Invalid number of keys found, expected one.");
    EXPECT_EQ(failure([] { read<Shape>(R"({"box":[]})"); }).path(), "box");
    EXPECT_EQ(failure([] { read<Shape>(R"({"box":{"w":1}})"); }).path(), "box.h");
}

TEST(JSONEnumTexts, TextsReadExactly) {
    EXPECT_EQ(read<Fit>(R"("fill")"), Fit::fill);
    EXPECT_EQ(written(std::vector<Fit>{Fit::fit, Fit::fill}), R"(["fit","fill"])");
    const DecodingError error = failure([] { read<Fit>(R"("Fill")"); });
    EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(error.reason(), "Cannot initialize Fit from invalid String value Fill");
}

}  // namespace
}  // namespace tavrin
