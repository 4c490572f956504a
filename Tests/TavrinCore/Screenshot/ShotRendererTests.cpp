#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <thread>

#include <QColorSpace>
#include <QImageReader>
#include <QPainter>

#include "ShotPictureChecks.h"
#include "ShotTestSupport.h"
#include "TavrinCore/Screenshot/Render/ShotRenderer.h"
#include "TavrinCore/Screenshot/ShotDemo.h"
#include "TavrinCore/Screenshot/ShotGPU.h"

namespace tavrin {
namespace {

using Options = ShotRenderer::Options;

QImage solid(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    image.fill(color);
    return image;
}

// Stripes and squares, so that moved or filtered pixels show.
QImage textured(int width, int height) {
    QImage image = solid(width, height, Qt::white);
    QPainter painter(&image);
    for (int x = 0; x < width; x += 6) {
        painter.fillRect(x, 0, 3, height, QColor(20 + (x * 7) % 200, 90, 200 - (x * 3) % 150));
    }
    for (int y = 0; y < height; y += 9) {
        painter.fillRect(0, y, width, 2, QColor(250, 200 - (y * 5) % 180, 30));
    }
    return image;
}

QUuid rendererID(int n) {
    return QUuid(QString::number(n, 16).rightJustified(2, '0') + "000000-0000-0000-0000-000000000000");
}

ShotObject withRendererID(ShotObject object, int n) {
    object.id = rendererID(n);
    return object;
}

ShotBackground colourBackground(ShotColor color) {
    ShotBackground background;
    background.id = "colour";
    background.type = ShotBackground::Kind::color;
    background.color = color;
    return background;
}

const ShotColor pureRed{1, 0, 0, 1};
const ShotColor pureGreen{0, 1, 0, 1};

ShotDocument document(std::vector<ShotObject> objects = {}) {
    ShotDocument doc;
    doc.objects = std::move(objects);
    return doc;
}

// Runs a block with the screenshot GPU refused, as on a machine without OpenGL.
struct WithoutGPU {
    WithoutGPU() { ShotGPU::refuse(true); }
    ~WithoutGPU() { ShotGPU::refuse(false); }
};

bool gpuAvailable() {
    return ShotGPU::withRenderer([](GPURenderer&) {});
}

QImage rendered(const ShotRenderer& renderer, const ShotDocument& doc, double scale = 1,
                const Options& options = Options::forExport()) {
    const auto image = renderer.render(doc, scale, options);
    EXPECT_TRUE(image.has_value());
    return image.value_or(QImage());
}

TEST(ShotRenderer, RenderedSizeIsTheDocumentTimesTheScaleRounded) {
    struct Case {
        int width, height;
        double retina, scale;
        std::optional<QSize> expected;
    };
    const Case cases[] = {
        {100, 60, 1, 1, QSize(100, 60)},     {100, 60, 2, 2, QSize(100, 60)},
        {100, 60, 2, 1.5, QSize(75, 45)},    {100, 60, 0, 0.01, QSize(100, 60)},  // a retina factor of 0 counts as 0.01
        {100, 60, -3, 0.01, QSize(100, 60)}, {100, 100, 1, 0.005, QSize(1, 1)},   // 0.5 pixels round to 1
        {100, 60, 1, 0.005, std::nullopt},                                        // 0.3 pixels round to 0
        {100, 60, 1, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const ShotRenderer renderer(solid(c.width, c.height, Qt::blue), {});
        ShotDocument doc;
        doc.imageRetinaFactor = c.retina;
        const auto image = renderer.render(doc, c.scale, Options::forExport());
        ASSERT_EQ(image.has_value(), c.expected.has_value()) << c.retina << " " << c.scale;
        if (image) {
            EXPECT_EQ(image->size(), *c.expected) << c.retina << " " << c.scale;
            EXPECT_EQ(image->format(), QImage::Format_RGBA8888_Premultiplied);
        }
    }
    const ShotRenderer renderer(solid(400, 200, Qt::blue), {});
    const auto thumbnail = renderer.thumbnail(ShotDocument(), 100);
    ASSERT_TRUE(thumbnail.has_value());
    EXPECT_EQ(thumbnail->size(), QSize(100, 50));
}

// Background, picture, redaction, dimming and annotations, each over the one before.
ShotDocument layeredDocument() {
    ShotObject redaction = withRendererID(ShotObject::redact({0, 0}, {10, 10}), 1);
    ShotObject spotlight = withRendererID(ShotObject::spotlight({20, 10}, {30, 20}, SpotlightShape::rectangle), 2);
    ShotObject box =
        withRendererID(ShotObject::makeShape(ShotObjectKind::filledRectangle, {30, 20}, {39, 29}, pureGreen, 1), 3);
    ShotDocument doc = document({redaction, spotlight, box});
    doc.globals.background = colourBackground(pureRed);
    doc.globals.padding = 10;
    doc.globals.pixelateStyle = PixelateStyle::blackOut;
    doc.globals.spotlightOpacity = 50;
    return doc;
}

TEST(ShotRenderer, DrawsTheLayersInOrder) {
    const ShotRenderer renderer(solid(40, 30, Qt::blue), {});
    const Options noShadow{false, std::nullopt, false};
    const QImage image = rendered(renderer, layeredDocument(), 1, noShadow);
    ASSERT_EQ(image.size(), QSize(60, 50));
    // Picture points sit 10 points in from the document's corner.
    EXPECT_NEAR(at(image, 2, 2).red(), 128, 1) << "dimmed background";
    EXPECT_EQ(at(image, 15, 15), QColor(0, 0, 0)) << "blacked out";
    EXPECT_EQ(at(image, 35, 25), QColor(0, 0, 255)) << "the spotlight's hole";
    EXPECT_NEAR(at(image, 25, 35).blue(), 128, 1) << "dimmed picture";
    EXPECT_EQ(at(image, 44, 34), QColor(0, 255, 0)) << "annotations are never dimmed";
}

TEST(ShotRenderer, AnExcludedObjectLeavesNoTrace) {
    const ShotRenderer renderer(solid(40, 30, Qt::blue), {});
    const ShotDocument doc = layeredDocument();
    const auto without = [&](int n) { return rendered(renderer, doc, 1, Options{false, rendererID(n), false}); };
    EXPECT_NEAR(at(without(1), 15, 15).blue(), 128, 1) << "no redaction, still dimmed";
    EXPECT_EQ(at(without(2), 25, 35), QColor(0, 0, 255)) << "no dimming";
    EXPECT_NEAR(at(without(3), 44, 34).blue(), 128, 1) << "no box: the dimmed picture";
}

TEST(ShotRenderer, ObjectShadowsFallDownOnEveryDeviceAndSkipHighlightsAndPictures) {
    const ShotRenderer renderer(solid(60, 60, Qt::white),
                                [](const ShotFileReference&) { return std::optional<QImage>(solid(4, 4, Qt::black)); });
    const auto single = [](ShotObject object) { return document({withRendererID(std::move(object), 1)}); };
    const ShotDocument box =
        single(ShotObject::makeShape(ShotObjectKind::filledRectangle, {20, 30}, {40, 40}, pureRed, 1));
    // Scale 2: the shadow drops 4 pixels with a blur of 12.
    const QImage shadowed = rendered(renderer, box, 2);
    const QImage flipped = rendered(renderer, box, 2, Options{true, std::nullopt, true});
    const QImage plain = rendered(renderer, box, 2, Options{false, std::nullopt, false});
    const auto device = [](const QImage& image, int x, int y) { return image.pixelColor(x, image.height() - 1 - y); };
    // Two pixels under the box's bottom edge (y = 60 pixels) and two above its top edge (y = 80).
    EXPECT_LT(device(shadowed, 60, 57).red(), 250);
    EXPECT_LT(device(shadowed, 60, 57).red(), device(shadowed, 60, 82).red()) << "darker below than above";
    EXPECT_EQ(largestDifference(shadowed, flipped), 0);
    EXPECT_EQ(device(plain, 60, 57), QColor(Qt::white));

    ShotObject highlight = ShotObject::draw(
        ShotPath({ShotPathElement::move({10, 30}), ShotPathElement::line({50, 30})}), pureGreen, 10, true);
    ShotObject picture(QUuid::createUuid(), ShotObjectKind::image);
    picture.startPoint = Point{20, 30};
    picture.endPoint = Point{40, 40};
    picture.image = ShotFileReference{"p.png", 0};
    for (const auto& object : {highlight, picture}) {
        const ShotDocument doc = single(object);
        EXPECT_EQ(largestDifference(rendered(renderer, doc, 2), rendered(renderer, doc, 2, Options{false, {}, false})),
                  0)
            << static_cast<int>(object.kind);
    }
}

TEST(ShotRenderer, WithoutBackgroundWhatTheCardLeavesStaysTransparent) {
    const ShotRenderer renderer(solid(40, 30, Qt::blue), {});
    ShotDocument doc;
    doc.globals.cropRect = Rect(-10, -10, 60, 50);
    doc.globals.shadowIntensity = 50;
    const QImage image = rendered(renderer, doc);
    ASSERT_EQ(image.size(), QSize(60, 50));
    EXPECT_EQ(at(image, 2, 2).alpha(), 0);
    EXPECT_EQ(at(image, 20, 20), QColor(0, 0, 255));
}

TEST(ShotRenderer, SpotlightDimsAtItsOpacity) {
    const ShotRenderer renderer(solid(40, 40, Qt::white), {});
    const struct {
        std::optional<double> opacity;
        int expected;
    } cases[] = {{std::nullopt, 140}, {80, 51}, {0, 255}};
    for (const auto& c : cases) {
        ShotDocument doc = document({ShotObject::spotlight({10, 10}, {30, 30}, SpotlightShape::ellipse)});
        doc.globals.spotlightOpacity = c.opacity;
        const QImage image = rendered(renderer, doc);
        EXPECT_NEAR(at(image, 2, 2).red(), c.expected, 1) << c.opacity.value_or(-1);
        EXPECT_EQ(at(image, 20, 20), QColor(Qt::white));
    }
}

TEST(ShotRenderer, RedactionsStayOnThePictureAndTakeTheirLatticeFromTheID) {
    const ShotRenderer renderer(textured(60, 40), {});
    const auto withRedaction = [](ShotObject redaction) {
        ShotDocument doc = document({std::move(redaction)});
        doc.globals.background = colourBackground(pureRed);
        doc.globals.padding = 10;
        return doc;
    };
    const QImage clean =
        rendered(renderer, withRedaction(withRendererID(ShotObject::redact({100, 100}, {120, 120}), 1)));
    EXPECT_EQ(largestDifference(clean, rendered(renderer, withRedaction(ShotObject()))), 0) << "wholly outside";

    const QImage partly =
        rendered(renderer, withRedaction(withRendererID(ShotObject::redact({-20, -20}, {25, 25}), 1)));
    EXPECT_EQ(at(partly, 5, 5), QColor(255, 0, 0)) << "the padding stays";
    EXPECT_NE(at(partly, 12, 12), at(clean, 12, 12)) << "the picture is covered";

    const QImage other =
        rendered(renderer, withRedaction(withRendererID(ShotObject::redact({-20, -20}, {25, 25}), 0xc0)));
    EXPECT_GT(largestDifference(partly, other), 20) << "another first byte moves the lattice";
}

TEST(ShotRenderer, CardMarginsClipsAndShadowsMatchTheirGolden) {
    const WithoutGPU plainShadows;
    const ShotRenderer renderer(textured(120, 80), {});
    ShotDocument doc = document({ShotObject::arrow({10, 10}, {70, 50}, pureRed, 6, ArrowStyle::standard, false)});
    doc.globals.background = colourBackground(ShotColor{0.85, 0.9, 0.95, 1});
    doc.globals.padding = 30;
    doc.globals.inset = 10;
    doc.globals.insetColor = ShotColor{1, 0.9, 0.6, 1};
    doc.globals.cornerRoundnessPercent = 0.6;  // radius 24: the picture's corners take 14
    doc.globals.shadowIntensity = 60;
    doc.globals.cropColor = ShotColor{0.2, 0.2, 0.2, 1};
    doc.globals.cropRect = Rect(-10, 0, 130, 80);
    expectGolden("renderer-card", rendered(renderer, doc, 2));

    // A window shot casts no card shadow; nor does a card without background.
    ShotDocument window = doc;
    window.globals.isWindowShot = true;
    window.globals.padding = 86;  // 30 once the window's shadow margin is taken off
    const QImage windowImage = rendered(renderer, window);
    EXPECT_EQ(at(windowImage, 30, 20), QColor(217, 230, 242));
    EXPECT_NE(at(rendered(renderer, doc), 30 + 20, 30 - 6), QColor(217, 230, 242)) << "the card's shadow";
}

TEST(ShotRenderer, ALoupeMagnifiesOnlyWhatLiesBelowIt) {
    if (!gpuAvailable()) {
        GTEST_SKIP() << "no OpenGL here";
    }
    const ShotRenderer renderer(textured(80, 80), {});
    const ShotDocument bare;
    const QImage plain = rendered(renderer, bare);
    const auto withLoupe = [&](double side) {
        return rendered(renderer, document({ShotObject::loupe({40, 40}, side / 2, 2)}));
    };
    EXPECT_EQ(largestDifference(withLoupe(1), plain), 0) << "radius 0.5 draws nothing";
    EXPECT_GT(largestDifference(withLoupe(1.01), plain), 0);
    EXPECT_GT(largestDifference(withLoupe(30), plain), 40);

    // An object after the loupe is drawn over it; one before it is magnified.
    const ShotObject box = ShotObject::makeShape(ShotObjectKind::filledRectangle, {38, 38}, {42, 42}, pureGreen, 1);
    const ShotObject lens = ShotObject::loupe({40, 40}, 15, 4);
    const QImage after = rendered(renderer, document({lens, box}), 1, Options{false, {}, false});
    const QImage before = rendered(renderer, document({box, lens}), 1, Options{false, {}, false});
    const auto isGreen = [](QColor c) { return c.green() > 200 && c.red() < 80 && c.blue() < 80; };
    EXPECT_TRUE(isGreen(at(before, 45, 40))) << "4× magnifies the 4-point box to 16 points";
    EXPECT_FALSE(isGreen(at(after, 45, 40)));
    EXPECT_EQ(at(after, 40, 40), QColor(0, 255, 0));

    const WithoutGPU refused;
    EXPECT_EQ(largestDifference(rendered(ShotRenderer(textured(80, 80), {}), document({lens})), plain), 0)
        << "without the GPU a loupe is left out";
}

TEST(ShotRenderer, WithoutTheGPUEveryEffectFallsBack) {
    ShotDocument mesh;
    mesh.globals.background = colourBackground(pureRed);
    mesh.globals.background->mesh = ShotMesh{0.5};
    mesh.globals.padding = 10;
    ShotDocument directional = mesh;
    directional.globals.background->mesh.reset();
    directional.globals.shadowIntensity = 60;
    directional.globals.shadowIsDirectional = true;
    ShotDocument noShadow = directional;
    noShadow.globals.shadowIntensity.reset();

    const ShotRenderer renderer(textured(40, 30), {});
    {
        const WithoutGPU refused;
        EXPECT_EQ(at(rendered(renderer, mesh), 2, 2), QColor(255, 0, 0)) << "the mesh falls to the colour";
        EXPECT_GT(largestDifference(rendered(renderer, directional), rendered(renderer, noShadow)), 5)
            << "the plain shadow stands in";
    }
    const QImage fallback = [&] {
        const WithoutGPU refused;
        return rendered(ShotRenderer(textured(40, 30), {}), directional);
    }();
    if (!gpuAvailable()) {
        return;
    }
    const ShotRenderer fresh(textured(40, 30), {});
    EXPECT_NE(at(rendered(fresh, mesh), 2, 2), QColor(255, 0, 0)) << "the mesh itself";
    EXPECT_GT(largestDifference(rendered(fresh, directional), fallback), 2) << "the directional shadow itself";
}

TEST(ShotRenderer, BackgroundFillsFollowTheirRules) {
    const QImage wallpaper = [] {
        QImage image = solid(20, 10, Qt::blue);
        QPainter painter(&image);
        painter.fillRect(10, 0, 10, 10, Qt::yellow);
        return image;
    }();
    const ShotRenderer renderer(solid(20, 20, Qt::white), [&](const ShotFileReference& reference) {
        return reference.name == "wall.png" ? std::optional<QImage>(wallpaper) : std::nullopt;
    });
    ShotDocument doc;
    doc.globals.padding = 20;  // 60 × 60 points
    ShotBackground picture;
    picture.id = "wall";
    picture.type = ShotBackground::Kind::image;
    picture.fileReference = ShotFileReference{"wall.png", 0};
    doc.globals.background = picture;
    // Aspect fill: 120 × 60 centred, so the left half is blue and the right yellow.
    const QImage sharp = rendered(renderer, doc);
    EXPECT_EQ(at(sharp, 5, 5), QColor(Qt::blue));
    EXPECT_EQ(at(sharp, 55, 5), QColor(Qt::yellow));
    doc.globals.backgroundBlur = 0.001;  // sigma 0.0005: no blur
    EXPECT_EQ(largestDifference(rendered(renderer, doc), sharp), 0);
    doc.globals.backgroundBlur = 200;
    const QImage blurred = rendered(renderer, doc);
    EXPECT_NE(at(blurred, 30, 5), at(sharp, 30, 5));
    EXPECT_GT(at(blurred, 28, 5).red(), 40) << "the colours meet in the middle";

    // A gradient id wins over the type.
    doc.globals.background->id = "gradient:#ff0000@0.0,#0000ff@1.0";
    const QImage gradient = rendered(renderer, doc);
    EXPECT_GT(largestDifference(gradient.copy(0, 0, 4, 4), gradient.copy(56, 56, 4, 4)), 100);
    // A picture that cannot be found leaves the background empty.
    doc.globals.background = picture;
    doc.globals.background->fileReference = ShotFileReference{"gone.png", 0};
    EXPECT_EQ(at(rendered(renderer, doc), 2, 2).alpha(), 0);
}

TEST(ShotRenderer, DeviceShotsSitInTheirFrameOrOnACardWithoutOne) {
    const WithoutGPU plainShadows;
    const QImage screen = ShotDemo::deviceScreen();
    ShotDocument doc;
    doc.imageRetinaFactor = 3;
    doc.globals.background = colourBackground(ShotColor{0.55, 0.7, 0.9, 1});
    doc.globals.padding = 120;
    doc.globals.shadowIntensity = 60;
    doc.globals.device = ShotDevice(true, std::string("Phone Graphite"));

    const ShotRenderer framed(screen, {});
    ASSERT_TRUE(framed.frameArt(doc).has_value()) << "the built-in phone frame";
    const QImage inFrame = rendered(framed, doc, 0.5);
    const QPoint middle(inFrame.width() / 2, inFrame.height() / 2);
    EXPECT_EQ(inFrame.pixelColor(2, 2), QColor(140, 179, 230)) << "the background";
    EXPECT_LT(largestDifference(inFrame.copy(QRect(middle, QSize(1, 1))),
                                screen.scaled(inFrame.size()).copy(QRect(middle, QSize(1, 1)))),
              40)
        << "the screen shows through the opening";

    // Without artwork the shot is a card under the device's content transform.
    const ShotRenderer bare(screen, {}, [](const ShotFrameChoice&) { return std::optional<ShotFrameArt>(); });
    EXPECT_FALSE(bare.frameArt(doc).has_value());
    const QImage card = rendered(bare, doc, 0.5);
    EXPECT_EQ(card.size(),
              QSize(int(std::lround((1206 / 3.0 + 240) * 0.5)), int(std::lround((2622 / 3.0 + 240) * 0.5))));
    EXPECT_EQ(card.pixelColor(card.width() / 2, card.height() / 2),
              screen.pixelColor(screen.width() / 2, screen.height() / 2));
}

TEST(ShotRenderer, ThreadsSharingARendererGetTheSinglePixels) {
    const ShotRenderer renderer(textured(160, 100), {});
    ShotDocument doc = layeredDocument();
    doc.globals.pixelateStyle = PixelateStyle::secureBlur;
    doc.globals.shadowIntensity = 40;
    doc.objects.push_back(ShotObject::loupe({50, 50}, 20, 2));
    doc.objects.push_back(ShotObject::makeText("Tavrin", {60, 20}, pureRed, TextStyle::standard, 20, 200));
    const QImage single = rendered(ShotRenderer(textured(160, 100), {}), doc, 2);
    std::vector<std::future<QImage>> runs;
    for (int i = 0; i < 4; ++i) {
        runs.push_back(std::async(std::launch::async, [&] { return rendered(renderer, doc, 2); }));
    }
    for (auto& run : runs) {
        EXPECT_EQ(largestDifference(run.get(), single), 0);
    }
}

}  // namespace
}  // namespace tavrin
