#include <gtest/gtest.h>

#include <QSettings>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/AI/Guide/GuideAnnotations.h"
#include "TavrinCore/AI/Guide/GuideBackground.h"
#include "TavrinCore/AI/Guide/GuideShotTarget.h"
#include "TavrinCore/Assets/AssetLibrary.h"
#include "TavrinCore/Screenshot/ArrowGeometry.h"
#include "TavrinCore/Screenshot/ShotPreferences.h"

namespace tavrin {
namespace {

using GuideShotTarget::Refused;
using GuideShotTarget::Resolved;

ScreenElement item(std::int64_t ref, std::string role, std::string title, Rect frame, bool focused = false) {
    return ScreenElement{ref, std::move(role), std::move(title), std::nullopt, frame, true, focused};
}

ScreenSnapshot readOf(std::vector<ScreenElement> elements, Rect window = Rect(0, 0, 800, 600)) {
    return ScreenSnapshot{"Files", "Home", window, std::move(elements), std::nullopt, std::nullopt};
}

Resolved resolved(const std::variant<Resolved, Refused>& answer) {
    if (const auto* refused = std::get_if<Refused>(&answer)) {
        ADD_FAILURE() << refused->message;
        return {};
    }
    return std::get<Resolved>(answer);
}

std::string refusal(const std::variant<Resolved, Refused>& answer) {
    const auto* refused = std::get_if<Refused>(&answer);
    return refused ? refused->message : "";
}

const ElementTarget saveTarget{"button", "Save", std::nullopt};

TEST(GuideShotTarget, MarksAndBlurs) {
    const auto now = readOf({item(1, "button", "Save", Rect(10, 10, 50, 20)),
                             item(2, "text field", "Name", Rect(10, 40, 200, 20), true),
                             item(7, "text field", "Card", Rect(10, 70, 200, 20))});
    const auto seen = now;

    auto answer = resolved(GuideShotTarget::resolve(std::nullopt, 99, std::nullopt, {GuideBlur::ofRect(Rect(1, 2, 3, 4))}, now,
                                                    std::nullopt));
    EXPECT_EQ(answer, (Resolved{std::nullopt, GuideMark::none, {Rect(1, 2, 3, 4)}, {}, std::nullopt, {std::nullopt}}));

    answer = resolved(GuideShotTarget::resolve(std::nullopt, std::nullopt, GuideMark::arrow, {}, now, seen));
    EXPECT_EQ(answer.mark, GuideMark::none);
    EXPECT_EQ(answer.notes, std::vector<std::string>{std::string(GuideShotTarget::nothingNamed)});

    answer = resolved(GuideShotTarget::resolve(TutorialAction::key("cmd+s"), std::nullopt, GuideMark::highlight, {}, now, seen));
    EXPECT_EQ(answer, (Resolved{std::nullopt, GuideMark::highlight, {}, {}, std::nullopt, {}}));

    answer = resolved(GuideShotTarget::resolve(TutorialAction::type("x"), std::nullopt, GuideMark::arrow, {}, now, seen));
    EXPECT_EQ(answer.target, Rect(10, 40, 200, 20));
    auto unfocused = now;
    unfocused.elements[1].focused = false;
    answer = resolved(GuideShotTarget::resolve(TutorialAction::type("x"), std::nullopt, GuideMark::arrow, {}, unfocused, seen));
    EXPECT_EQ(answer.target, std::nullopt);
    EXPECT_EQ(answer.mark, GuideMark::arrow);

    answer = resolved(GuideShotTarget::resolve(TutorialAction::click(saveTarget), std::nullopt, GuideMark::arrow,
                                               {GuideBlur::ofRect(Rect(0, 0, 5, 5)), GuideBlur::ofElement(7)}, now, seen));
    EXPECT_EQ(answer.target, Rect(10, 10, 50, 20));
    EXPECT_EQ(answer.targetElement, now.elements[0]);
    EXPECT_EQ(answer.blur, (std::vector<Rect>{Rect(0, 0, 5, 5), Rect(10, 70, 200, 20)}));
    EXPECT_EQ(answer.blurElements, (std::vector<std::optional<ScreenElement>>{std::nullopt, now.elements[2]}));

    // An element number must be one the step's target allows.
    EXPECT_EQ(resolved(GuideShotTarget::resolve(TutorialAction::click(saveTarget), 1, GuideMark::arrow, {}, now, seen)).target,
              Rect(10, 10, 50, 20));
    EXPECT_EQ(refusal(GuideShotTarget::resolve(TutorialAction::click(saveTarget), 2, GuideMark::arrow, {}, now, seen)),
              "Element #2 isn't one this step allows: it names the button \"Save\" (#1).");
    EXPECT_EQ(resolved(GuideShotTarget::resolve(TutorialAction::key("a"), 2, GuideMark::arrow, {}, now, seen)).targetElement,
              now.elements[1]);
}

TEST(GuideShotTarget, StepTargetRefusals) {
    const auto now = readOf({item(1, "button", "Save", Rect(10, 10, 50, 20)), item(2, "button", "Save", Rect(10, 50, 50, 20))});
    EXPECT_EQ(refusal(GuideShotTarget::resolve(TutorialAction::click(ElementTarget{"link", "Help", std::nullopt}),
                                               std::nullopt, GuideMark::arrow, {}, now, now)),
              "No link named \"Help\" found. Nothing like it is on screen. Take the shot with mark \"none\", or pass an "
              "element from tavrin_read_screen.");
    EXPECT_EQ(refusal(GuideShotTarget::resolve(TutorialAction::click(saveTarget), std::nullopt, GuideMark::arrow, {}, now, now)),
              "Found 2 buttons named Save: #1 at 35,20, #2 at 35,60; pass the element number you mean (e.g. element: 1).");
}

TEST(GuideShotTarget, LocatingElementNumbers) {
    const auto seen = readOf({item(4, "button", "Open", Rect(100, 100, 40, 20)), item(5, "checkbox", "", Rect(0, 0, 10, 10))});
    const auto locate = [&](std::int64_t ref, const ScreenSnapshot& now, const std::optional<ScreenSnapshot>& last) {
        return GuideShotTarget::locate(ref, last, now, "Element #" + std::to_string(ref));
    };
    const auto message = [](const std::variant<ScreenElement, Refused>& answer) {
        const auto* refused = std::get_if<Refused>(&answer);
        return refused ? refused->message : "";
    };
    const auto now = readOf({item(9, "button", "Open", Rect(101, 102, 40, 20)), item(10, "button", "Open", Rect(100.5, 100, 40, 20))});
    EXPECT_EQ(message(locate(4, now, std::nullopt)),
              "Element #4 isn't from a screen read in this session; read the screen with tavrin_read_screen and pass a "
              "number from it.");
    EXPECT_EQ(message(locate(3, now, seen)),
              "Element #3 isn't in the last screen read. Read the screen again and pass a number from it.");
    EXPECT_EQ(std::get<ScreenElement>(locate(4, now, seen)).ref, 10);
    EXPECT_EQ(message(locate(4, readOf({item(9, "button", "Open", Rect(102.5, 100, 40, 20))}), seen)),
              "Element #4 (button \"Open\") has moved or is gone since the last screen read. Read the screen again and "
              "pass a number from it.");
    EXPECT_EQ(message(locate(5, readOf({}), seen)),
              "Element #5 (checkbox) has moved or is gone since the last screen read. Read the screen again and pass a "
              "number from it.");
    const auto tie = readOf({item(11, "button", "Open", Rect(101, 100, 40, 20)), item(12, "button", "Open", Rect(99, 100, 40, 20))});
    EXPECT_EQ(std::get<ScreenElement>(locate(4, tie, seen)).ref, 11);
}

TEST(GuideShotTarget, FollowingAfterTheScreenSettles) {
    const auto before = readOf({item(1, "button", "Save", Rect(10, 10, 10, 10)), item(2, "row", "Big", Rect(0, 100, 300, 20))});
    Resolved first{Rect(10, 10, 10, 10), GuideMark::arrow, {Rect(0, 100, 300, 20), Rect(1, 1, 1, 1)}, {},
                   before.elements[0], {before.elements[1], std::nullopt}};
    const auto after = readOf({item(3, "button", "Save", Rect(140, 10, 10, 10)), item(4, "row", "Big", Rect(390, 100, 300, 20))},
                              Rect(100, 0, 800, 600));
    const auto followed = GuideShotTarget::followed(first, before, after);
    EXPECT_EQ(followed.target, Rect(140, 10, 10, 10));
    EXPECT_EQ(followed.blur, (std::vector<Rect>{Rect(390, 100, 300, 20), Rect(1, 1, 1, 1)}));
    EXPECT_TRUE(GuideShotTarget::moved(first, followed));
    EXPECT_EQ(GuideShotTarget::settled(first, followed), followed);
    EXPECT_FALSE(GuideShotTarget::moved(first, first));
    EXPECT_EQ(GuideShotTarget::settled(first, first), first);

    const auto twins = readOf({item(3, "button", "Save", Rect(110, 10, 10, 10)), item(5, "button", "Save", Rect(115, 10, 10, 10)),
                               item(4, "row", "Big", Rect(100, 450, 300, 20))},
                              Rect(100, 0, 800, 600));
    const auto lost = GuideShotTarget::followed(first, before, twins);
    EXPECT_EQ(lost.target, std::nullopt);
    EXPECT_EQ(lost.mark, GuideMark::none);
    EXPECT_EQ(lost.notes, std::vector<std::string>{std::string(GuideShotTarget::targetLost)});
    EXPECT_EQ(lost.blur[0], Rect(0, 100, 300, 20));  // 350 points from where it should be, beyond its reach of 300

    auto blurMoved = first;
    blurMoved.blur[1] = Rect(4, 1, 1, 1);
    EXPECT_TRUE(GuideShotTarget::moved(first, blurMoved));
    EXPECT_DOUBLE_EQ(GuideShotTarget::distance(Rect(0, 0, 10, 10), Rect(1, 0, 12, 10)), 3);
}

class GuideAnnotationsStyle : public ::testing::Test {
protected:
    testing::TemporaryDirectory folder_;
    QSettings settings_{QString::fromStdString((folder_.path() / "Tavrin.conf").string()), QSettings::IniFormat};
    ShotPreferences prefs_{settings_};
    const Rect region_{1000, 500, 800, 600};

    GuideAnnotations::Result annotate(const std::optional<Rect>& target, std::optional<GuideMark> mark,
                                      const std::optional<std::string>& label = std::nullopt,
                                      const std::vector<Rect>& blur = {}, const std::vector<Rect>& others = {}) {
        return GuideAnnotations::objects(target, mark, label, blur, others, region_, prefs_);
    }
    double overshoot(double length) {
        const auto box = ArrowGeometry::path({0, 0}, {length, 0}, std::nullopt, 7, ArrowStyle::standard, false, 0).boundingRect();
        return std::max(0.0, box.right() - length);
    }
};

TEST_F(GuideAnnotationsStyle, ArrowOnTheLeftOfACentredTarget) {
    const auto result = annotate(Rect(1400, 800, 40, 20), std::nullopt);
    ASSERT_EQ(result.objects.size(), 1U);
    const ShotObject& arrow = result.objects[0];
    EXPECT_EQ(arrow.kind, ShotObjectKind::arrow);
    const double tipX = 400 - 6 - overshoot(120);
    EXPECT_EQ(arrow.endPoint, (Point{tipX, 310}));
    EXPECT_EQ(arrow.startPoint, (Point{tipX - 120, 310}));
    EXPECT_EQ(arrow.thickness, 7);
    EXPECT_EQ(arrow.color, (ShotColor{0.976, 0.204, 0.259, 1}));
    EXPECT_EQ(arrow.controlPoint, std::nullopt);
    EXPECT_TRUE(result.notes.empty());
}

TEST_F(GuideAnnotationsStyle, OtherSidesWhenTheLeftIsTooTight) {
    const auto below = annotate(Rect(1010, 700, 40, 20), GuideMark::arrow);
    ASSERT_EQ(below.objects.size(), 1U);
    EXPECT_EQ(below.objects[0].endPoint->x, 30);
    EXPECT_GT(below.objects[0].startPoint->y, below.objects[0].endPoint->y);
    const auto right = annotate(Rect(1010, 1070, 40, 20), GuideMark::arrow);
    ASSERT_EQ(right.objects.size(), 1U);
    EXPECT_EQ(right.objects[0].endPoint->y, 580);
    EXPECT_GT(right.objects[0].startPoint->x, right.objects[0].endPoint->x);
    // An obstacle on the left pushes the arrow below; a huge one or one over the target never blocks.
    const Rect leftBlock(1100, 800, 285, 20);
    const auto pushed = annotate(Rect(1400, 800, 40, 20), GuideMark::arrow, std::nullopt, {}, {leftBlock});
    EXPECT_EQ(pushed.objects[0].endPoint->x, 420);
    const auto ignored = annotate(Rect(1400, 800, 40, 20), GuideMark::arrow, std::nullopt, {},
                                  {Rect(1000, 500, 500, 600), Rect(1380, 790, 200, 40)});
    EXPECT_EQ(ignored.objects[0].endPoint->y, 310);
}

TEST_F(GuideAnnotationsStyle, NotesForWhatWasLeftOut) {
    EXPECT_EQ(annotate(std::nullopt, GuideMark::highlight).notes,
              std::vector<std::string>{"This step has nothing on screen to point at, so the shot has no highlight."});
    EXPECT_EQ(annotate(std::nullopt, std::nullopt).notes,
              std::vector<std::string>{"This step has nothing on screen to point at, so the shot has no arrow."});
    EXPECT_EQ(annotate(Rect(0, 0, 10, 10), GuideMark::arrow).notes,
              std::vector<std::string>{"The target is outside the shot, so it has no arrow."});
    const auto partly = annotate(Rect(980, 700, 40, 20), GuideMark::highlight);
    EXPECT_EQ(partly.notes, std::vector<std::string>{"The target is partly outside the shot."});
    ASSERT_EQ(partly.objects.size(), 1U);
    EXPECT_EQ(partly.objects[0].kind, ShotObjectKind::rectangle);
    EXPECT_EQ(partly.objects[0].startPoint, (Point{4, 194}));
    EXPECT_EQ(partly.objects[0].endPoint, (Point{26, 226}));

    const auto none = annotate(Rect(1400, 800, 40, 20), GuideMark::none, "Label", {Rect(1790, 1090, 50, 50), Rect(0, 0, 5, 5)});
    EXPECT_TRUE(none.notes.empty());
    ASSERT_EQ(none.objects.size(), 1U);
    EXPECT_EQ(none.objects[0].kind, ShotObjectKind::pixelate);
    EXPECT_EQ(none.objects[0].startPoint, (Point{790, 590}));
    EXPECT_EQ(none.objects[0].endPoint, (Point{800, 600}));

    const auto wide = annotate(Rect(1400, 800, 40, 20), GuideMark::arrow, std::string(80, 'W'));
    EXPECT_EQ(wide.notes, std::vector<std::string>{"There was no room for the label, so it was left out."});
    EXPECT_EQ(wide.objects.size(), 1U);

    const auto cramped = annotate(Rect(1000, 500, 800, 600), GuideMark::arrow, "Here");
    EXPECT_EQ(cramped.notes, (std::vector<std::string>{"No room for an arrow, so the target is outlined instead.",
                                                       "The label needs an arrow, so it was left out."}));
    EXPECT_EQ(annotate(Rect(1400, 800, 40, 20), GuideMark::highlight, "").notes, std::vector<std::string>{});
}

TEST_F(GuideAnnotationsStyle, LabelAtTheTailAndBendingStyles) {
    prefs_.setAnnotateLastArrowStyle(ArrowStyle::curved);
    const auto result = annotate(Rect(1400, 800, 40, 20), GuideMark::arrow, "Save here");
    ASSERT_EQ(result.objects.size(), 2U);
    const ShotObject& arrow = result.objects[0];
    const ShotObject& label = result.objects[1];
    EXPECT_EQ(arrow.controlPoint, midpoint(*arrow.startPoint, *arrow.endPoint));
    EXPECT_EQ(label.kind, ShotObjectKind::text);
    EXPECT_EQ(label.text, "Save here");
    EXPECT_EQ(label.fontSize, 30);
    ASSERT_TRUE(label.position && label.width);
    EXPECT_DOUBLE_EQ(label.position->x + *label.width, arrow.startPoint->x);

    const auto moved = GuideAnnotations::placed({label, arrow}, Size{10, 20}, 500);
    EXPECT_EQ(moved[0].position, (Point{label.position->x + 10, 500 - (label.position->y + 20)}));
    ShotObject plain(QUuid::createUuid(), ShotObjectKind::rectangle);
    plain.startPoint = Point{5, 30};
    const auto placedPlain = GuideAnnotations::placed({plain}, Size{10, 20}, 500);
    EXPECT_EQ(placedPlain[0].startPoint, (Point{15, 450}));
    EXPECT_EQ(placedPlain[0].controlPoint, std::nullopt);
}

TEST(GuideBackground, ColoursAndWallpapers) {
    const auto names = [] { return std::vector<std::string>{"Sky", "Dunes", "Forest", "Sea", "Peaks"}; };
    const auto data = [](std::string_view name) -> std::optional<std::string> {
        if (name == "Sky") {
            return std::string("\x89PNG\r\n\x1a\n");
        }
        return std::nullopt;
    };
    const auto refusal = [&](const std::string& background) {
        try {
            GuideBackground::fill(background, names, data);
        } catch (const GuideBackground::Refused& refused) {
            return std::string(refused.what());
        }
        return std::string();
    };
    EXPECT_EQ(GuideBackground::fill("#fff", names, data), StyledShotDocument::Fill(ShotColor{1, 1, 1, 1}));
    EXPECT_EQ(GuideBackground::fill("#FFF", names, data), StyledShotDocument::Fill(ShotColor{1, 1, 1, 1}));
    EXPECT_EQ(GuideBackground::fill("#EAEDF0", names, data),
              StyledShotDocument::Fill(ShotColor{0xea / 255.0, 0xed / 255.0, 0xf0 / 255.0, 1}));
    for (const char* bad : {"#ffff", "#ggg", "#", "#fff "}) {
        EXPECT_EQ(refusal(bad), "background " + std::string(bad) + " isn't a hex colour; use one like #EAEDF0.");
    }
    EXPECT_EQ(refusal(" #fff"), "\" #fff\" isn't a wallpaper in Tavrin's Background list. Some that are: Sky, Dunes, "
                                "Forest, Sea (tavrin_describe_project lists them all).");
    EXPECT_EQ(refusal("Dunes"), "Tavrin couldn't read the wallpaper \"Dunes\".");
    const auto sky = std::get<StyledShotDocument::FileFill>(GuideBackground::fill("Sky", names, data));
    EXPECT_EQ(sky.id, "Sky");
    EXPECT_EQ(sky.ext, "png");
    EXPECT_EQ(GuideBackground::unknownWallpaper("x", {}), "\"x\" isn't a wallpaper in Tavrin's Background list.");
}

// Tavrin's own wallpapers, then the desktop's pictures that have an image and aren't plain colours.
TEST(GuideBackground, WallpaperNamesAndTheirBytes) {
    testing::TemporaryDirectory folder;
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    std::filesystem::create_directories(folder / "Wallpapers/Colours");
    std::filesystem::create_directories(folder / "share/backgrounds/Solid Colors");
    red.save(QString::fromStdString((folder / "Wallpapers/Colours/red.png").string()));
    red.save(QString::fromStdString((folder / "share/backgrounds/hills.jpg").string()));
    red.save(QString::fromStdString((folder / "share/backgrounds/Solid Colors/Red.png").string()));
    DesktopPictures desktop;
    desktop.roots = {folder / "share/backgrounds"};
    AssetLibrary library(folder / "Wallpapers", desktop, folder / "cache");
    const auto names = GuideBackground::wallpaperNames(library);
    EXPECT_EQ(names, (std::vector<std::string>{"Colours/red.png", "desktop/backgrounds/hills.jpg"}));
    const auto fill = GuideBackground::fill(
        "Colours/red.png", [&] { return names; },
        [&](std::string_view name) { return library.systemBackgroundData(name); });
    const auto& file = std::get<StyledShotDocument::FileFill>(fill);
    EXPECT_EQ(file.data, testing::readFile(folder / "Wallpapers/Colours/red.png"));
    EXPECT_EQ(file.ext, "png");
}

}  // namespace
}  // namespace tavrin
