#include <gtest/gtest.h>

#include "ShotTestSupport.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Screenshot/ShotFrames.h"

namespace tavrin {
namespace {

inline void PrintTo(const ShotFrameChoice& choice, std::ostream* out) {
    *out << "(" << choice.key << ", " << choice.quarterTurns << ")";
}

// An empty store: no frame art, so every lookup without a catalogue finds nothing.
DeviceFrames& noFrames() {
    static testing::TemporaryDirectory folder;
    static DeviceFrames frames(folder.path(), folder / "cache");
    return frames;
}

const DeviceCatalog catalog = DeviceCatalog::parse(R"([
    {"name": "Phone", "colors": ["Black", "White"], "screenWidth": 1179, "screenHeight": 2556},
    {"name": "Tablet", "colors": ["Silver", "Gold"], "screenWidth": 1500, "screenHeight": 2000},
    {"name": "Plain", "screenWidth": 1400, "screenHeight": 2000},
    {"name": "Wide", "colors": ["Grey"], "screenWidth": 4000, "screenHeight": 2000}
])");

TEST(ShotFrames, RetinaFactorFollowsTheShorterSide) {
    EXPECT_EQ(ShotFrames::retinaFactor({1179, 2556}), 3);
    EXPECT_EQ(ShotFrames::retinaFactor({2048, 2732}), 2);
    EXPECT_EQ(ShotFrames::retinaFactor({2732, 1488}), 2);
    EXPECT_EQ(ShotFrames::retinaFactor({2732, 1487}), 3);
}

TEST(ShotFrames, AutomaticChoiceTurnsLandscapeCaptures) {
    EXPECT_EQ(ShotFrames::automatic({1179, 2556}, false, catalog, noFrames()), (ShotFrameChoice{"Phone Black", 0}));
    EXPECT_EQ(ShotFrames::automatic({2556, 1179}, false, catalog, noFrames()), (ShotFrameChoice{"Phone Black", -1}));
    EXPECT_EQ(ShotFrames::automatic({2556, 1179}, true, catalog, noFrames()), (ShotFrameChoice{"Phone Black", 1}));
    EXPECT_EQ(ShotFrames::automatic({1000, 5000}, false, catalog, noFrames()), std::nullopt);
    EXPECT_EQ(ShotFrames::automatic({1179, 2556}, false, std::nullopt, noFrames()), std::nullopt);
}

TEST(ShotFrames, CandidatesPutTheAutomaticDeviceFirst) {
    struct Case {
        Size size;
        bool flipped;
        std::vector<ShotFrameChoice> expected;
    };
    const std::vector<Case> cases{
        // Exact match: the phone's colours only.
        {{1179, 2556}, false, {{"Phone Black", 0}, {"Phone White", 0}}},
        // Within 0.1 of the tablet only; the colourless exact device is automatic and comes first.
        {{1400, 2000}, false, {{"Plain", 0}, {"Tablet Silver", 0}, {"Tablet Gold", 0}}},
        // Landscape: upright matches, then the turned ones.
        {{4000, 2000}, true, {{"Wide Grey", 0}, {"Phone Black", 1}, {"Phone White", 1}}},
        {{2000, 1400}, true, {{"Plain", 1}, {"Tablet Silver", 1}, {"Tablet Gold", 1}}},
        {{1000, 5000}, false, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShotFrames::candidates(c.size, c.flipped, catalog), c.expected)
            << c.size.width << "×" << c.size.height;
    }
}

TEST(ShotFrames, ResolvesAStoredKeyOrFallsBack) {
    const auto always = [](const std::string&) { return true; };
    const auto never = [](const std::string&) { return false; };
    const auto device = [](std::optional<std::string> key, bool flipped) {
        ShotDevice settings(true, std::move(key));
        settings.flipped = flipped;
        return settings;
    };
    struct Case {
        ShotDevice settings;
        Size size;
        std::function<bool(const std::string&)> exists;
        std::optional<ShotFrameChoice> expected;
    };
    const std::vector<Case> cases{
        {device("Phone White", false), {1179, 2556}, always, ShotFrameChoice{"Phone White", 0}},
        // No art for the stored key: the automatic choice.
        {device("Phone White", false), {1179, 2556}, never, ShotFrameChoice{"Phone Black", 0}},
        {device(std::nullopt, true), {2556, 1179}, always, ShotFrameChoice{"Phone Black", 1}},
        // A stored candidate keeps the candidate's turn.
        {device("Tablet Gold", false), {2000, 1400}, always, ShotFrameChoice{"Tablet Gold", -1}},
        // A portrait device outside the candidates: turned when that is closer…
        {device("Phone White", true), {2000, 1400}, always, ShotFrameChoice{"Phone White", 1}},
        // …upright when that is.
        {device("Wide Grey", false), {1100, 1000}, always, ShotFrameChoice{"Wide Grey", 0}},
        // A key the catalogue doesn't know stays upright.
        {device("Unknown", false), {2000, 1400}, always, ShotFrameChoice{"Unknown", 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShotFrames::resolve(c.settings, c.size, catalog, c.exists, noFrames()), c.expected)
            << c.settings.frameKey.value_or("none");
    }
    EXPECT_EQ(ShotFrames::resolve(device("Phone White", false), {2556, 1179}, std::nullopt, always, noFrames()),
              (ShotFrameChoice{"Phone White", 0}));
}

DeviceFrames::Frame tallFrame() {
    DeviceFrames::Frame frame;
    frame.key = "Tall";
    frame.size = {100, 200};
    frame.image = QImage(100, 200, QImage::Format_RGBA8888_Premultiplied);
    frame.image.fill(Qt::black);
    frame.image.setPixelColor(0, 0, Qt::red);
    frame.screenMask = QImage(100, 200, QImage::Format_Grayscale8);
    frame.screenMask.fill(0);
    for (int y = 20; y < 170; ++y) {
        for (int x = 10; x < 90; ++x) {
            frame.screenMask.setPixel(x, y, qRgb(255, 255, 255));
        }
    }
    frame.bodyMask = QImage(100, 200, QImage::Format_Grayscale8);
    frame.bodyMask.fill(255);
    frame.hole = Rect(10, 20, 80, 150);
    frame.body = Rect(0, 0, 100, 200);
    frame.bodyRadius = 12;
    return frame;
}

TEST(ShotFrames, ArtTurnsPicturesAndRectangles) {
    const auto frame = tallFrame();
    const auto upright = ShotFrames::art(frame, 0);
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->hole, Rect(10, 30, 80, 150));
    EXPECT_EQ(upright->size, (Size{100, 200}));

    struct Case {
        std::int64_t turns;
        Rect hole;
        QPoint redCorner;
    };
    for (const auto& c :
         {Case{-1, Rect(20, 10, 150, 80), QPoint(0, 99)}, Case{1, Rect(30, 10, 150, 80), QPoint(199, 0)}}) {
        const auto art = ShotFrames::art(frame, c.turns);
        ASSERT_TRUE(art);
        EXPECT_EQ(art->size, (Size{200, 100}));
        EXPECT_EQ(art->hole, c.hole);
        EXPECT_EQ(art->body, Rect(0, 0, 200, 100));
        EXPECT_EQ(art->bodyRadius, 12);
        EXPECT_EQ(art->art.pixelColor(c.redCorner), QColor(Qt::red)) << c.turns;
        ASSERT_EQ(art->screenMask.size(), QSize(200, 100));
        EXPECT_EQ(art->screenMask.format(), QImage::Format_Grayscale8);
        // The mask's opening lies where the turned hole says (converted back to top-left rows).
        const int top = 100 - static_cast<int>(c.hole.y() + c.hole.height());
        EXPECT_EQ(qGray(art->screenMask.pixel(static_cast<int>(c.hole.x()) + 1, top + 1)), 255) << c.turns;
        EXPECT_EQ(qGray(art->screenMask.pixel(static_cast<int>(c.hole.x()) - 1, top + 1)), 0) << c.turns;
        EXPECT_EQ(qGray(art->screenMask.pixel(static_cast<int>(c.hole.x() + c.hole.width()) - 1, top + 79)), 255);
    }
    EXPECT_FALSE(ShotFrames::art(frame, 2));
}

TEST(ShotFrameArtCache, KeepsTheFourMostRecent) {
    ShotFrameArtCache cache(4);
    std::vector<std::string> loads;
    const auto loader = [&](const ShotFrameChoice& choice) -> std::optional<ShotFrameArt> {
        loads.push_back(choice.key);
        if (choice.key == "broken") {
            return std::nullopt;
        }
        return ShotFrameArt{QImage(), QImage(), QImage(), {1, 1}, Rect(0, 0, 1, 1), std::nullopt, 0};
    };
    for (const char* key : {"a", "b", "c", "d", "e"}) {
        ASSERT_TRUE(cache.art({key, 0}, loader));
    }
    EXPECT_EQ(cache.useOrder(), (std::vector<ShotFrameChoice>{{"b", 0}, {"c", 0}, {"d", 0}, {"e", 0}}));
    cache.art({"b", 0}, loader);
    EXPECT_EQ(loads.size(), 5u) << "a cached choice is not loaded again";
    EXPECT_EQ(cache.useOrder().back(), (ShotFrameChoice{"b", 0}));
    cache.art({"a", 0}, loader);
    EXPECT_EQ(loads.back(), "a");
    EXPECT_EQ(cache.useOrder().front(), (ShotFrameChoice{"d", 0})) << "c was the least recently used";
    EXPECT_FALSE(cache.art({"broken", 0}, loader));
    EXPECT_FALSE(cache.art({"broken", 0}, loader));
    EXPECT_EQ(std::count(loads.begin(), loads.end(), "broken"), 2) << "failures are retried";
}

TEST(ShotLoupe, CircleFitsTheShorterSide) {
    const auto loupe = ShotObject::loupe({50, 50}, 20, ShotLoupe::defaultZoom);
    auto spanning = loupe;
    spanning.startPoint = Point{110, 20};
    spanning.endPoint = Point{10, 80};
    const auto circle = ShotLoupe::circle(spanning);
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->radius, 30);
    EXPECT_EQ(circle->center, (Point{60, 50}));
    auto open = loupe;
    open.endPoint.reset();
    EXPECT_FALSE(ShotLoupe::circle(open));
    auto flat = loupe;
    flat.startPoint = Point{0, 5};
    flat.endPoint = Point{40, 5};
    EXPECT_FALSE(ShotLoupe::circle(flat));
}

}  // namespace
}  // namespace tavrin
