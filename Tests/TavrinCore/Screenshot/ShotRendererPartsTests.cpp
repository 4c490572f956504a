#include <gtest/gtest.h>

#include <QImageReader>
#include <QPainter>

#include "ShotPictureChecks.h"
#include "ShotTestSupport.h"
#include "TavrinCore/Screenshot/ObjectRenderer.h"
#include "TavrinCore/Screenshot/RedactRenderer.h"

namespace tavrin {
namespace {

// A white canvas whose painter works in y-up document points, one pixel per point.
struct Canvas {
    QImage image;
    QPainter painter;

    Canvas(int width, int height, QColor background = Qt::white)
        : image(width, height, QImage::Format_RGBA8888_Premultiplied) {
        image.fill(background);
        painter.begin(&image);
        painter.translate(0, height);
        painter.scale(1, -1);
    }
    QImage finished() {
        painter.end();
        return image;
    }
    void draw(const ShotObject& object, const ObjectRenderer::ImageLookup& images = {}) {
        painter.save();
        ObjectRenderer::draw(object, painter, images);
        painter.restore();
    }
};

QUuid fixedID(int n) {
    return QUuid(QString("00000000-0000-0000-0000-%1").arg(n, 12, 10, QChar('0')));
}

ShotObject withID(ShotObject object, int n) {
    object.id = fixedID(n);
    return object;
}

const ShotColor blue{0.1, 0.3, 0.9, 1};
const ShotColor green{0.1, 0.7, 0.3, 0.8};

ShotPath wave() {
    return ShotPath({ShotPathElement::move({0, 0}), ShotPathElement::curve({10, 20}, {20, -20}, {30, 0}),
                     ShotPathElement::line({40, 10})});
}

TEST(ObjectRenderer, ShapesAndStrokesMatchTheirGolden) {
    Canvas canvas(200, 120);
    canvas.draw(withID(ShotObject::makeShape(ShotObjectKind::rectangle, {10, 10}, {60, 50}, blue, 4), 1));
    canvas.draw(withID(ShotObject::makeShape(ShotObjectKind::ellipse, {70, 10}, {120, 50}, green, 6), 2));
    canvas.draw(withID(ShotObject::makeShape(ShotObjectKind::filledRectangle, {130, 10}, {190, 50}, green, 1), 3));
    canvas.draw(withID(ShotObject::line({10, 70}, {60, 110}, blue, 3, LineStyle::standard), 4));
    canvas.draw(withID(ShotObject::line({70, 70}, {120, 110}, blue, 3, LineStyle::handDrawn), 5));
    canvas.draw(withID(ShotObject::arrow({130, 70}, {190, 110}, green, 5, ArrowStyle::standard, false), 6));
    auto freehand = withID(ShotObject::draw(wave(), blue, 3, false), 7);
    freehand.position = Point{150, 60};
    canvas.draw(freehand);
    auto highlight = withID(ShotObject::draw(wave(), ShotColor{1, 0.8, 0, 1}, 10, true), 8);
    highlight.position = Point{20, 55};
    canvas.draw(highlight);
    expectGolden("objects", canvas.finished());
}

TEST(ObjectRenderer, MissingPropertiesTakeTheDefaults) {
    Canvas canvas(80, 60);
    ShotObject box(fixedID(1), ShotObjectKind::filledRectangle);
    box.startPoint = Point{10, 10};
    box.endPoint = Point{40, 40};
    canvas.draw(box);
    ShotObject stroke(fixedID(2), ShotObjectKind::draw);
    stroke.bezierPath = ShotPath({ShotPathElement::move({50, 30.5}), ShotPathElement::line({75, 30.5})});
    canvas.draw(stroke);
    const QImage drawn = canvas.finished();
    // The default red: 0.976, 0.204, 0.259.
    EXPECT_EQ(at(drawn, 25, 25), QColor(249, 52, 66));
    // The stroke is 7 points wide around y = 30.5: rows 27 to 33 are covered, 26 and 34 are not.
    for (int y = 27; y <= 33; ++y) {
        EXPECT_EQ(at(drawn, 62, y), QColor(249, 52, 66)) << y;
    }
    EXPECT_EQ(at(drawn, 62, 26), QColor(Qt::white));
    EXPECT_EQ(at(drawn, 62, 34), QColor(Qt::white));
}

TEST(ObjectRenderer, HighlighterBlendsByMultiplyUnlessTurnedOff) {
    const auto highlightOver = [](std::optional<bool> multiply) {
        Canvas canvas(40, 40, QColor(128, 128, 128));
        auto stroke = ShotObject::draw(ShotPath({ShotPathElement::move({5, 20}), ShotPathElement::line({35, 20})}),
                                       ShotColor{0, 0, 1, 1}, 12, true);
        stroke.multiplyBlendingMode = multiply;
        canvas.draw(stroke);
        return at(canvas.finished(), 20, 20);
    };
    // Blue over grey 128 at 30 %: multiplied, blue stays 128 × 1 = 128 and red falls to 0.7 × 128; normally blue
    // rises to 0.7 × 128 + 0.3 × 255.
    for (const auto multiply : {std::optional<bool>(), std::optional<bool>(true)}) {
        const QColor c = highlightOver(multiply);
        EXPECT_NEAR(c.blue(), 128, 1);
        EXPECT_NEAR(c.red(), 90, 1);
    }
    const QColor normal = highlightOver(false);
    EXPECT_NEAR(normal.blue(), 166, 1);
    EXPECT_NEAR(normal.red(), 90, 1);
}

TEST(ObjectRenderer, CounterLabelsContrastWithTheBadge) {
    struct Case {
        ShotColor badge;
        int label;
    };
    for (const auto& c : {Case{ShotColor{1, 0.9, 0, 1}, 0}, Case{ShotColor{0.05, 0.1, 0.4, 1}, 255}}) {
        Canvas canvas(80, 80);
        canvas.draw(ShotObject::counter({40, 40}, 8, c.badge, 10, CounterStyle::decimal));
        const QImage drawn = canvas.finished();
        // Somewhere inside the badge the label shows in exactly the contrasting grey.
        bool found = false;
        for (int y = 30; y <= 50 && !found; ++y) {
            for (int x = 30; x <= 50 && !found; ++x) {
                const QColor pixel = at(drawn, x, y);
                found = pixel.red() == c.label && pixel.green() == c.label && pixel.blue() == c.label;
            }
        }
        EXPECT_TRUE(found) << c.label;
        EXPECT_EQ(at(drawn, 40, 40 + 12).rgb(), c.badge.qColor().rgb()) << "badge above the label";
    }
}

TEST(ObjectRenderer, PicturesStandUprightInTheirRectangle) {
    QImage picture(2, 2, QImage::Format_RGBA8888_Premultiplied);
    picture.setPixelColor(0, 0, Qt::red);
    picture.setPixelColor(1, 0, Qt::green);
    picture.setPixelColor(0, 1, Qt::blue);
    picture.setPixelColor(1, 1, Qt::black);
    ShotObject image(fixedID(1), ShotObjectKind::image);
    image.image = ShotFileReference{"pasted.png"};
    image.startPoint = Point{10, 10};
    image.endPoint = Point{30, 50};
    Canvas canvas(40, 60);
    canvas.draw(image, [&](const ShotFileReference& reference) -> std::optional<QImage> {
        return reference.name == "pasted.png" ? std::optional(picture) : std::nullopt;
    });
    const QImage drawn = canvas.finished();
    EXPECT_EQ(at(drawn, 12, 48), QColor(Qt::red)) << "the picture's top-left at the rectangle's top-left";
    EXPECT_EQ(at(drawn, 28, 48), QColor(Qt::green));
    EXPECT_EQ(at(drawn, 12, 12), QColor(Qt::blue));
    EXPECT_EQ(at(drawn, 35, 30), QColor(Qt::white));

    Canvas missing(40, 60);
    missing.draw(image, [](const ShotFileReference&) { return std::optional<QImage>(); });
    EXPECT_EQ(at(missing.finished(), 20, 30), QColor(Qt::white));
}

// Bands of colour with fine stripes, so that every style visibly changes them.
QImage redactionSource() {
    QImage image(120, 80, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int band = x / 30;
            const int stripe = (x + y) % 6 < 3 ? 40 : 0;
            image.setPixelColor(x, y, QColor(std::min(255, band * 70 + stripe), 200 - y * 2, (x * 2 + stripe) % 256));
        }
    }
    return image;
}

TEST(RedactRenderer, StylesMatchTheirGolden) {
    const QImage source = redactionSource();
    QImage sheet(3 * 64, 48, QImage::Format_RGBA8888_Premultiplied);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    int column = 0;
    for (const PixelateStyle style : {PixelateStyle::pixelate, PixelateStyle::secureBlur, PixelateStyle::smoothBlur}) {
        const auto obscured = RedactRenderer::image(source, Rect(50.3, 20.6, 63.4, 47), style, 10, 1, 0.25);
        ASSERT_TRUE(obscured) << static_cast<int>(style);
        // Grown to whole pixels: x 50…114, y 20…68.
        EXPECT_EQ(obscured->size(), QSize(64, 48));
        painter.drawImage(64 * column++, 0, *obscured);
    }
    painter.end();
    expectGolden("redactions", sheet);
}

TEST(RedactRenderer, RepeatsForOneSeedAndAnswersNothingOutside) {
    const QImage source = redactionSource();
    const Rect rect(0, 0, 40, 40);
    for (const PixelateStyle style : {PixelateStyle::pixelate, PixelateStyle::secureBlur, PixelateStyle::smoothBlur}) {
        const auto first = RedactRenderer::image(source, rect, style, 12, 2, 0.5);
        const auto second = RedactRenderer::image(source, rect, style, 12, 2, 0.5);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(*first, *second);
        EXPECT_FALSE(RedactRenderer::image(source, Rect(130, 10, 20, 20), style, 12, 2, 0.5));
        EXPECT_FALSE(RedactRenderer::image(source, Rect(10, -30, 20, 20), style, 12, 2, 0.5));
    }
    EXPECT_FALSE(RedactRenderer::image(source, rect, PixelateStyle::blackOut, 12, 2, 0.5));
    EXPECT_NE(*RedactRenderer::image(source, rect, PixelateStyle::pixelate, 12, 2, 0.1),
              *RedactRenderer::image(source, rect, PixelateStyle::pixelate, 12, 2, 0.9));
}

TEST(RedactRenderer, PixellationShowsTransparencyOverDarkGreyAndKeepsFlatAreasFlat) {
    QImage clear(40, 40, QImage::Format_RGBA8888_Premultiplied);
    clear.fill(Qt::transparent);
    const auto pixelated = RedactRenderer::image(clear, Rect(0, 0, 40, 40), PixelateStyle::pixelate, 10, 1, 0);
    ASSERT_TRUE(pixelated);
    EXPECT_EQ(pixelated->pixelColor(20, 20), QColor(51, 51, 51));

    QImage flat(40, 40, QImage::Format_RGBA8888_Premultiplied);
    flat.fill(QColor(10, 120, 230));
    for (const PixelateStyle style : {PixelateStyle::secureBlur, PixelateStyle::smoothBlur}) {
        const auto blurred = RedactRenderer::image(flat, Rect(0, 0, 40, 40), style, 30, 2, 0.3);
        ASSERT_TRUE(blurred);
        // The edge repeats outwards, so even the corners keep the colour.
        EXPECT_EQ(blurred->pixelColor(0, 0), QColor(10, 120, 230));
        EXPECT_EQ(blurred->pixelColor(39, 20), QColor(10, 120, 230));
    }
}

}  // namespace
}  // namespace tavrin
