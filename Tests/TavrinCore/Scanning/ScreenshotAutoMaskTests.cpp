#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include <QSettings>

#include "ScanningPictures.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Privacy/SensitiveScanError.h"
#include "TavrinCore/Scanning/ScreenshotAutoMask.h"
#include "TavrinCore/Screenshot/ShotAutoRedact.h"
#include "TavrinCore/Screenshot/ShotPackage.h"

namespace tavrin::testing {
namespace {

// A reader that answers every strip with fixed lines (in the strip's pixels) and remembers the strip heights.
class FixedReader final : public TextReader {
public:
    explicit FixedReader(std::vector<TextLine> lines) : lines_(std::move(lines)) {}
    std::vector<TextLine> read(const QImage& picture) const override {
        heights.push_back(picture.height());
        if (fails) {
            throw SensitiveScanError::vision("reader failed");
        }
        return lines_;
    }
    mutable std::vector<int> heights;
    bool fails = false;

private:
    std::vector<TextLine> lines_;
};

// A detector that reports fixed faces for the whole frame and remembers what it was asked.
class FixedDetector final : public FaceDetector {
public:
    std::vector<Rect> faces(const QImage&) const override {
        ++calls;
        return whole;
    }
    std::vector<std::vector<Rect>> faces(const QImage&, const std::vector<Rect>& regions) const override {
        ++calls;
        asked = regions;
        return std::vector<std::vector<Rect>>(regions.size());
    }
    std::vector<Rect> whole;
    mutable std::atomic<int> calls = 0;
    mutable std::vector<Rect> asked;
};

TextLine emailAt(const Rect& box) {
    const std::string text = "jane.doe@example.com";
    std::vector<Rect> boxes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        boxes.emplace_back(box.x() + box.width() * static_cast<double>(i) / text.size(), box.y(),
                           box.width() / text.size(), box.height());
    }
    return TextLine{text, box, boxes};
}

QImage blank(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

TEST(ScreenshotStrips, AreAtMost4096RowsAndEndAtTheBottom) {
    EXPECT_EQ(ScreenshotAutoMask::strips(100), std::vector<int>{0});
    EXPECT_EQ(ScreenshotAutoMask::strips(4096), std::vector<int>{0});
    EXPECT_EQ(ScreenshotAutoMask::strips(4097), (std::vector<int>{0, 1}));
    EXPECT_EQ(ScreenshotAutoMask::strips(5000), (std::vector<int>{0, 904}));
    EXPECT_EQ(ScreenshotAutoMask::strips(8000), (std::vector<int>{0, 3840, 3904}));
}

TEST(ScreenshotDedup, DropsOverlapsAboveOneHalfOnly) {
    const Rect a(0, 0, 30, 10);
    // b overlaps a by 20 × 10: union 400, intersection 200, exactly 0.5.
    const Rect b(10, 0, 30, 10);
    const Rect c(1, 0, 30, 10);
    EXPECT_EQ(ScreenshotAutoMask::deduped({a, b}), (std::vector<Rect>{a, b}));
    EXPECT_EQ(ScreenshotAutoMask::deduped({a, c, b}), (std::vector<Rect>{a, b}));
}

TEST(ScreenshotFaceCover, IsARaisedSquareOfOneAndAHalfTheLargerSide) {
    // 40 × 60 centred at (200, 300).
    EXPECT_EQ(ScreenshotAutoMask::faceCover(Rect(180, 270, 40, 60)), Rect(155, 246, 90, 90));
}

TEST(ScreenshotCovers, GrowTextByTheMarginAndClipToThePicture) {
    FixedReader reader({emailAt(Rect(100, 100, 50, 20)), emailAt(Rect(2, 3, 50, 20))});
    FixedDetector detector;
    const std::vector<Rect> covers = ScreenshotAutoMask::covers(blank(400, 300), reader, detector, false, 8);
    EXPECT_EQ(covers, (std::vector<Rect>{Rect(92, 92, 66, 36), Rect(0, 0, 60, 31)}));
    // Faces not asked for: the detector is never called.
    EXPECT_EQ(detector.calls.load(), 0);
}

TEST(ScreenshotCovers, ReadTallPicturesInStripsAndKeepAFindInTheOverlapOnce) {
    // A find at rows 1000–1020 of the first strip of a 5000-row picture is rows 96–116 of the second strip
    // (which starts at 904): both reads report it at the same place in the picture.
    class OverlapReader final : public TextReader {
    public:
        std::vector<TextLine> read(const QImage& picture) const override {
            heights.push_back(picture.height());
            const double y = heights.size() == 1 ? 1000 : 96;
            return {emailAt(Rect(10, y, 200, 20))};
        }
        mutable std::vector<int> heights;
    } reader;
    FixedDetector detector;
    const std::vector<Rect> covers = ScreenshotAutoMask::covers(blank(300, 5000), reader, detector, false, 0);
    EXPECT_EQ(reader.heights, (std::vector<int>{4096, 4096}));
    EXPECT_EQ(covers, std::vector<Rect>{Rect(10, 1000, 200, 20)});
}

TEST(ScreenshotCovers, AppendFaceSquaresAfterTextAndSearchTilesOfLargePictures) {
    FixedReader reader({emailAt(Rect(10, 10, 100, 20))});
    FixedDetector detector;
    // A face 40 × 60 centred at (200, 300) of a 1000 × 600 picture, normalised with the origin at the bottom left.
    detector.whole = {Rect(180.0 / 1000, 1 - 330.0 / 600, 40.0 / 1000, 60.0 / 600)};
    const std::vector<Rect> covers = ScreenshotAutoMask::covers(blank(1000, 600), reader, detector, true, 8);
    ASSERT_EQ(covers.size(), 2U);
    EXPECT_EQ(covers[0], Rect(2, 2, 116, 36));
    EXPECT_NEAR(covers[1].x(), 155, 1e-9);
    EXPECT_NEAR(covers[1].y(), 246, 1e-9);
    EXPECT_NEAR(covers[1].width(), 90, 1e-9);
    // Tiles of 400 over 1000 × 600: columns 0, 200, 400, 600 and rows 0, 200.
    EXPECT_EQ(detector.asked.size(), 8U);

    FixedDetector small;
    ScreenshotAutoMask::covers(blank(400, 400), reader, small, true, 8);
    EXPECT_TRUE(small.asked.empty());
}

TEST(ScreenshotCovers, PassOnReaderErrors) {
    FixedReader reader({});
    reader.fails = true;
    FixedDetector detector;
    EXPECT_THROW(ScreenshotAutoMask::covers(blank(200, 100), reader, detector, true, 8), SensitiveScanError);
}

TEST(ScreenshotRedactions, AreTheCoversInDocumentPointsWithYUp) {
    const auto objects = ScreenshotAutoMask::redactions({Rect(100, 100, 50, 20)}, Size(2000, 1000), 2);
    ASSERT_EQ(objects.size(), 1U);
    EXPECT_EQ(objects[0].kind, ShotObjectKind::pixelate);
    EXPECT_EQ(objects[0].startPoint, Point(50, 440));
    EXPECT_EQ(objects[0].endPoint, Point(75, 450));
    EXPECT_FALSE(objects[0].color.has_value());
    const auto lowRetina = ScreenshotAutoMask::redactions({Rect(100, 100, 50, 20)}, Size(2000, 1000), 0.5);
    EXPECT_EQ(lowRetina[0].startPoint, Point(100, 880));
    EXPECT_TRUE(ScreenshotAutoMask::redactions({}, Size(10, 10), 1).empty());
}

// The real readers over a drawn screen: an e-mail, a card number and a face are covered in a screenshot
// document, and plain text is not.
TEST(ScreenshotAutoMaskEndToEnd, CoversPrivateTextAndFacesOfADrawnScreenInADocument) {
    const TextLook look{"Inter", 15, false};
    QImage screen(1280, 800, QImage::Format_RGB32);
    screen.fill(groundColor(false));
    const Rect email = drawLine(screen, look, "jane.doe@example.com", 40, 80);
    const Rect card = drawLine(screen, look, "4111 1111 1111 1111", 40, 160);
    const Rect plain = drawLine(screen, look, "Quarterly report, draft two", 40, 240);
    const Rect face = drawFace(screen, 900, 450, 180);

    const TesseractTextReader reader;
    const CascadeFaceDetector detector(true);
    const std::vector<Rect> covers = ScreenshotAutoMask::covers(screen, reader, detector, true, 8);
    ASSERT_EQ(covers.size(), 3U);
    EXPECT_GE(coveredShare(email, covers[0]), 0.99);
    EXPECT_GE(coveredShare(card, covers[1]), 0.99);
    EXPECT_FALSE(covers[0].intersects(plain) || covers[1].intersects(plain));
    EXPECT_GE(coveredShare(face.insetBy(face.width() * 0.2, face.height() * 0.2), covers[2]), 0.99);

    TemporaryDirectory folder;
    QSettings settings(QString::fromStdString((folder.path() / "prefs.ini").string()), QSettings::IniFormat);
    ShotPreferences prefs{settings};
    const auto objects =
        ShotAutoRedact::scanIfEnabled(screen, 2, prefs, [&](const QImage& image, bool faces, double margin) {
            return ScreenshotAutoMask::covers(image, reader, detector, faces, margin);
        });
    ASSERT_EQ(objects.size(), 3U);
    ShotAutoRedact::plainDocument(folder.path() / "shot.tavrinshot", screen, 2, objects, prefs);
    const ShotPackage reopened = ShotPackage::open(folder.path() / "shot.tavrinshot").package;
    ASSERT_EQ(reopened.document.objects.size(), 3U);
    // The e-mail's cover in points: x / 2, and y flipped over the 400-point height.
    const ShotObject& first = reopened.document.objects[0];
    EXPECT_EQ(first.kind, ShotObjectKind::pixelate);
    EXPECT_DOUBLE_EQ(first.startPoint->x, covers[0].minX() / 2);
    EXPECT_DOUBLE_EQ(first.startPoint->y, 400 - covers[0].maxY() / 2);
    EXPECT_DOUBLE_EQ(first.endPoint->y, 400 - covers[0].minY() / 2);
}

}  // namespace
}  // namespace tavrin::testing
