#include <gtest/gtest.h>

#include "ShotTestSupport.h"
#include "TavrinCore/Foundation/JSONErrors.h"
#include "TavrinCore/Screenshot/ShotDocument.h"

namespace tavrin {
namespace {

constexpr const char* kRectangleID = "0F2E5B7A-3C4D-4E5F-8A9B-0C1D2E3F4A5B";

ShotObject redRectangle() {
    ShotObject object = ShotObject::makeShape(ShotObjectKind::rectangle, {100, 80}, {320, 240}, {1, 0, 0, 1}, 4);
    object.id = *parseUUID(kRectangleID);
    return object;
}

ShotDocument documentWith(std::vector<ShotObject> objects) {
    return ShotDocument({"abc.png", 0}, std::move(objects), ShotGlobals(), "png", 2);
}

TEST(ShotDocument, EncodesCompactWithSortedKeys) {
    const std::string expected =
        R"({"globalProperties":{},"imageFormat":"png","imageRetinaFactor":2,"mainImage":{"fileType":0,"name":"abc.png"},)"
        R"("objects":[{"properties":{"color":[1,0,0,1],"endPoint":[320,240],"id":"0F2E5B7A-3C4D-4E5F-8A9B-0C1D2E3F4A5B",)"
        R"("ratio":null,"startPoint":[100,80],"thickness":4},"type":"rectangle"}]})";
    const auto document = documentWith({redRectangle()});
    EXPECT_EQ(document.encodedJSON(), expected);
    EXPECT_EQ(ShotDocument::fromJSON(expected), document);
    // An empty document still writes all five members.
    EXPECT_EQ(
        documentWith({}).encodedJSON(),
        R"({"globalProperties":{},"imageFormat":"png","imageRetinaFactor":2,"mainImage":{"fileType":0,"name":"abc.png"},"objects":[]})");
}

TEST(ShotDocument, EveryKindRoundTripsWithTheKeysItWrites) {
    ShotPath path({ShotPathElement::move({0, 0}), ShotPathElement::line({10, 5}), ShotPathElement::close()});
    ShotObject image = ShotObject::makeShape(ShotObjectKind::image, {0, 0}, {30, 20}, ShotColor::black, 1);
    image.color.reset();
    image.thickness.reset();
    image.image = ShotFileReference{"pic.png", 1};
    ShotObject rectangle = redRectangle();
    rectangle.ratio = Size{16, 9};
    std::vector<ShotObject> objects{
        rectangle,
        ShotObject::arrow({0, 0}, {50, 50}, ShotColor::black, 7, ArrowStyle::curved, true),
        ShotObject::line({1, 2}, {3, 4}, ShotColor::white, 3, LineStyle::handDrawn),
        ShotObject::makeText("Hello\nworld / ü", {5, 6}, {0.1, 0.2, 0.3, 0.4}, TextStyle::roundedBox, 30, 300),
        ShotObject::redact({0, 0}, {10, 10}),
        ShotObject::spotlight({0, 0}, {10, 10}, SpotlightShape::ellipse),
        ShotObject::counter({4, 4}, 12, ShotColor::black, 7, CounterStyle::roman),
        ShotObject::draw(path, ShotColor::black, 5, false),
        ShotObject::draw(path, ShotColor::black, 5, true),
        ShotObject::loupe({100, 100}, 50, 2),
        image,
    };
    ShotDocument document = documentWith(objects);
    document.globals.padding = 40;
    document.globals.device = ShotDevice(false, std::string("iPhone 15 Pro Black"));
    document.globals.isWindowShot = true;
    const auto json = document.encodedJSON();
    EXPECT_EQ(ShotDocument::fromJSON(json), document);
    EXPECT_NE(json.find(R"("text":"Hello\nworld \/ ü")"), std::string::npos) << json;
}

TEST(ShotDocument, DamagedDocumentsFailOrRecover) {
    const std::string rectangle = R"({"type":"rectangle","properties":{"startPoint":[0,0],"endPoint":[5,5]}})";
    const std::string main = R"("mainImage":{"name":"a.png","fileType":0})";
    const std::string cases[][3] = {
        {"only the main image", "{" + main + "}", "0"},
        {"objects null", "{" + main + R"(,"objects":null})", "0"},
        {"objects an object", "{" + main + R"(,"objects":{}})", "fail"},
        {"unknown kind in the middle",
         "{" + main + ",\"objects\":[" + rectangle + R"(,{"type":"callout","properties":{}},)" + rectangle + "]}", "2"},
        {"elements that are not objects", "{" + main + ",\"objects\":[1,\"x\",null,[]," + rectangle + "]}", "1"},
        {"kind in other letter case", "{" + main + R"(,"objects":[{"type":"Rectangle","properties":{}}]})", "0"},
        {"properties missing", "{" + main + R"(,"objects":[{"type":"rectangle"}]})", "0"},
        {"properties not an object", "{" + main + R"(,"objects":[{"type":"rectangle","properties":[]}]})", "0"},
        {"retina factor as text", "{" + main + R"(,"imageRetinaFactor":"2"})", "0"},
        {"image format as a number", "{" + main + R"(,"imageFormat":5})", "fail"},
        {"global properties an array", "{" + main + R"(,"globalProperties":[1]})", "0"},
        {"main image without fileType", R"({"mainImage":{"name":"a.png"}})", "fail"},
        {"main image name a number", R"({"mainImage":{"name":1,"fileType":0}})", "fail"},
        {"main image missing", R"({"objects":[]})", "fail"},
        {"main image null", R"({"mainImage":null})", "fail"},
        {"top level an array", "[]", "fail"},
        {"truncated file", "{" + main + ",\"objects\":[" + rectangle.substr(0, 20), "fail"},
        {"empty file", "", "fail"},
    };
    for (const auto& [name, json, outcome] : cases) {
        if (outcome == "fail") {
            EXPECT_THROW(ShotDocument::fromJSON(json), TavrinError) << name;
            continue;
        }
        const auto document = ShotDocument::fromJSON(json);
        EXPECT_EQ(document.objects.size(), std::stoul(outcome)) << name;
        EXPECT_EQ(document.mainImage, (ShotFileReference{"a.png", 0})) << name;
        EXPECT_EQ(document.globals, ShotGlobals()) << name;
        EXPECT_EQ(document.imageFormat, "png") << name;
        EXPECT_EQ(document.imageRetinaFactor, 1) << name;
    }
}

TEST(ShotDocument, KeepsWhatALaterFormatAddedWhenSaved) {
    const std::string json =
        R"({"mainImage":{"name":"a.png","fileType":0},"future":{"layers":[1,2]},)"
        R"("globalProperties":{"padding":12,"futureGlobal":"x"},"objects":[)"
        R"({"type":"callout","properties":{"id":"A","text":"first"}},)"
        R"({"type":"pixelate","properties":{"id":"00000000-0000-0000-0000-000000000001","startPoint":[0,0],"endPoint":[1,1],"rotation":45}},)"
        R"({"type":"sticker","properties":{"image":{"name":"s.png","fileType":1}}},)"
        R"({"type":"pixelate","properties":{"id":"00000000-0000-0000-0000-000000000002","startPoint":[0,0],"endPoint":[2,2]}},)"
        R"({"type":"callout","properties":{"id":"B"}}]})";
    ShotDocument document = ShotDocument::fromJSON(json);
    ASSERT_EQ(document.objects.size(), 2u);
    EXPECT_EQ(*document.globals.padding, 12);
    // The understood objects can be edited; what was not understood keeps its place around them.
    document.objects[1].endPoint = Point{3, 3};
    const JSONTree saved = JSONTree::parse(document.encodedJSON());
    const auto& objects = *saved.find("objects")->arrayIf();
    ASSERT_EQ(objects.size(), 5u);
    const auto type = [&](std::size_t i) { return *objects[i].find("type")->stringIf(); };
    EXPECT_EQ(type(0), "callout");
    EXPECT_EQ(type(1), "pixelate");
    EXPECT_EQ(type(2), "sticker");
    EXPECT_EQ(type(3), "pixelate");
    EXPECT_EQ(type(4), "callout");
    EXPECT_EQ(*objects[1].find("properties")->find("rotation"), JSONTree(45));
    EXPECT_EQ(*objects[3].find("properties")->find("endPoint"), JSONTree::parse("[3,3]"));
    EXPECT_EQ(*saved.find("future"), JSONTree::parse(R"({"layers":[1,2]})"));
    EXPECT_EQ(*saved.find("globalProperties")->find("futureGlobal"), JSONTree("x"));
    EXPECT_EQ(ShotDocument::fromJSON(document.encodedJSON()), document);

    // Deleting every understood object keeps the rest in order.
    document.objects.clear();
    const JSONTree emptied = JSONTree::parse(document.encodedJSON());
    ASSERT_EQ(emptied.find("objects")->arrayIf()->size(), 3u);
    EXPECT_EQ(*emptied.find("objects")->arrayIf()->back().find("properties")->find("id"), JSONTree("B"));
}

TEST(ShotDocument, EqualityFollowsObjectOrderAndEncodingNeedsFiniteNumbers) {
    const auto a = redRectangle();
    const auto b = ShotObject::redact({0, 0}, {1, 1});
    EXPECT_NE(documentWith({a, b}), documentWith({b, a}));
    EXPECT_NE(std::hash<ShotDocument>{}(documentWith({a, b})), std::hash<ShotDocument>{}(documentWith({b, a})));
    EXPECT_EQ(documentWith({a, b}), documentWith({a, b}));
    auto broken = documentWith({a});
    broken.objects[0].thickness = std::numeric_limits<double>::infinity();
    EXPECT_THROW(broken.encodedJSON(), EncodingError);
    broken = documentWith({});
    broken.globals.padding = std::nan("");
    EXPECT_THROW(broken.encodedJSON(), EncodingError);
}

}  // namespace
}  // namespace tavrin
