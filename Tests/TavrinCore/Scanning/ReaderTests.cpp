#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>
#include <tuple>

#include "ScanningPictures.h"
#include "TavrinCore/Privacy/IndexedText.h"
#include "TavrinCore/Privacy/SensitiveScanError.h"
#include "TavrinCore/Privacy/SensitiveText.h"
#include "TavrinCore/Scanning/FaceDetector.h"
#include "TavrinCore/Scanning/TextReader.h"

namespace tavrin::testing {
namespace {

const std::string emailLine = "Contact: jane.doe@example.com";
const std::string cardLine = "Card 4111 1111 1111 1111";
const std::string keyLine = "key AKIAY3KQ7WB2ZD5HTX6M";
const std::string seedLine = "legal winner thank year wave sausage worth useful legal winner thank yellow";
// Near misses: a card number failing the Luhn check, an address without a domain, a short run of seed words.
const std::vector<std::string> nearMisses = {"Order 4111 1111 1111 1112", "Write to jane at the office",
                                             "abandon ability able about", "Invoice total 1234 paid on 12 May"};

class TextReading : public ::testing::TestWithParam<TextLook> {};

TEST_P(TextReading, FindsDrawnSecretsWithBoxesOverTheirTextAndNothingInNearMisses) {
    const TextLook look = GetParam();
    // The near misses come first: a seed phrase runs on over the dictionary words of the lines that follow it.
    std::vector<std::string> lines = nearMisses;
    lines.insert(lines.end(), {emailLine, cardLine, keyLine, seedLine});
    const DrawnText drawn = drawLines(1000, look.pixelSize * 3 * static_cast<int>(lines.size()) + 48, look, lines);

    const std::vector<TextLine> read = TesseractTextReader().read(drawn.picture);
    const std::vector<TextFind> finds = SensitiveText::find(read, {});

    // Each find covers the value drawn on its line, not the label before it, and not much more.
    const std::vector<std::tuple<SensitiveKind, std::size_t, std::string>> expected = {
        {SensitiveKind::email, 4, "Contact: "},
        {SensitiveKind::card, 5, "Card "},
        {SensitiveKind::apiKey, 6, "key "},
        {SensitiveKind::seedPhrase, 7, ""}};
    for (const auto& [kind, line, label] : expected) {
        const std::string value = lines[line].substr(label.size());
        const Rect ink = inkRect(look, label, value, drawn.baselines[line]);
        const auto find = std::find_if(finds.begin(), finds.end(),
                                       [&](const TextFind& f) { return f.kind == kind && f.box.intersects(ink); });
        std::string found;
        for (const TextFind& f : finds) {
            found += std::string(rawValue(f.kind)) + " \"" + f.text + "\" at " + std::to_string(f.box.x()) + "," +
                     std::to_string(f.box.y()) + "; ";
        }
        ASSERT_NE(find, finds.end()) << rawValue(kind) << " in " << look.family.toStdString() << " " << look.pixelSize
                                     << " at " << ink.x() << "," << ink.y() << "; found " << found;
        EXPECT_GE(coveredShare(ink, find->box), 0.8) << rawValue(kind);
        // Covers grow by 8 pixels on every side: grown, the find hides all of the value.
        EXPECT_GE(coveredShare(ink, find->box.insetBy(-8, -8)), 0.99) << rawValue(kind);
        const Rect limit = ink.insetBy(-look.pixelSize * 0.75, -look.pixelSize * 0.75);
        EXPECT_TRUE(limit.contains(find->box)) << rawValue(kind);
    }
    for (std::size_t i = 0; i < nearMisses.size(); ++i) {
        for (const TextFind& find : finds) {
            EXPECT_FALSE(find.box.intersects(drawn.rects[i]))
                << "near miss " << i << " flagged as " << rawValue(find.kind);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CommonLooks, TextReading,
                         ::testing::Values(TextLook{"DejaVu Sans", 13, false}, TextLook{"Inter", 14, true},
                                           TextLook{"DejaVu Sans Mono", 12, false}, TextLook{"Inter", 16, false},
                                           TextLook{"DejaVu Sans", 18, true}));

TEST(TextReader, GivesEveryCharacterABoxInsideItsLine) {
    const DrawnText drawn = drawLines(600, 120, {"DejaVu Sans", 16, false}, {"Plain words, and a numéro 42"});
    const std::vector<TextLine> lines = TesseractTextReader().read(drawn.picture);
    ASSERT_EQ(lines.size(), 1U);
    const TextLine& line = lines[0];
    ASSERT_TRUE(line.charBoxes.has_value());
    EXPECT_EQ(static_cast<int>(line.charBoxes->size()), IndexedText(line.text).count());
    // Glyphs may overlap a little, but the boxes go left to right.
    double lastX = -1;
    for (const Rect& box : *line.charBoxes) {
        EXPECT_TRUE(line.box.insetBy(-1, -1).contains(box)) << box.x() << "," << box.y();
        EXPECT_GE(box.minX(), lastX);
        lastX = box.minX();
    }
    EXPECT_GT(coveredShare(drawn.rects[0], line.box), 0.95);
}

TEST(TextReader, ReadsNothingFromEmptyOrBlankPictures) {
    EXPECT_TRUE(TesseractTextReader().read(QImage()).empty());
    QImage blank(300, 1, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_TRUE(TesseractTextReader().read(blank).empty());
    QImage white(300, 200, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_TRUE(TesseractTextReader().read(white).empty());
}

TEST(TextReader, MinimumTextHeightIsEightPixelsOrAThirtySecond) {
    EXPECT_DOUBLE_EQ(TesseractTextReader::minimumTextHeight(1), 1.0 / 32);
    EXPECT_DOUBLE_EQ(TesseractTextReader::minimumTextHeight(100), 100.0 / 32);
    EXPECT_DOUBLE_EQ(TesseractTextReader::minimumTextHeight(256), 8);
    EXPECT_DOUBLE_EQ(TesseractTextReader::minimumTextHeight(1080), 8);
}

TEST(TextReader, ReadsOnSeveralThreadsAtOnce) {
    const DrawnText drawn = drawLines(500, 80, {"DejaVu Sans", 16, false}, {"jane.doe@example.com"});
    std::atomic<int> agreed = 0;
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < 3; ++i) {
            threads.emplace_back([&] {
                const std::vector<TextLine> lines = TesseractTextReader().read(drawn.picture);
                if (lines.size() == 1 && lines[0].text == "jane.doe@example.com") {
                    ++agreed;
                }
            });
        }
    }
    EXPECT_EQ(agreed.load(), 3);
}

TEST(TextReader, LanguagesComeFromTheInstalledModels) {
    EXPECT_EQ(TesseractTextReader::installedLanguages().rfind("eng", 0), 0U);
}

// Faces.

Rect toPixels(const Rect& normalized, const QImage& frame) {
    return Rect(normalized.minX() * frame.width(), (1 - normalized.maxY()) * frame.height(),
                normalized.width() * frame.width(), normalized.height() * frame.height());
}

TEST(CascadeFaceDetector, FindsDrawnFacesOfSeveralSizesInTopLeftPixels) {
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    frame.fill(QColor(90, 110, 130));
    // A large face near the top left and a small one low on the right: the y flip shows in where each lands.
    const Rect large = drawFace(frame, 400, 300, 240);
    const Rect small = drawFace(frame, 1600, 900, 60);
    const std::vector<Rect> faces = CascadeFaceDetector(true).faces(frame);
    ASSERT_EQ(faces.size(), 2U);
    std::vector<Rect> pixels;
    std::transform(faces.begin(), faces.end(), std::back_inserter(pixels),
                   [&](const Rect& r) { return toPixels(r, frame); });
    // Merged faces come largest first.
    EXPECT_TRUE(large.contains(pixels[0].center()));
    EXPECT_TRUE(small.contains(pixels[1].center()));
}

TEST(CascadeFaceDetector, UntiledSearchOnlyTheWholeFrameAndFindsNoFaceInText) {
    const DrawnText drawn = drawLines(1200, 400, {"Inter", 16, false}, {emailLine, cardLine, seedLine});
    EXPECT_TRUE(CascadeFaceDetector(true).faces(drawn.picture).empty());

    QImage frame(1000, 900, QImage::Format_ARGB32_Premultiplied);
    frame.fill(QColor(90, 110, 130));
    drawFace(frame, 500, 450, 200);
    std::vector<Rect> asked;
    const std::vector<Rect> faces = CascadeFaceDetector(false).faces(frame, [&](const Rect& region) {
        asked.push_back(region);
        return true;
    });
    EXPECT_EQ(asked, std::vector<Rect>{Rect(0, 0, 1, 1)});
    EXPECT_EQ(faces.size(), 1U);
}

TEST(CascadeFaceDetector, ARejectingPredicateRunsNoSearch) {
    QImage frame(1000, 900, QImage::Format_ARGB32_Premultiplied);
    frame.fill(QColor(90, 110, 130));
    drawFace(frame, 500, 450, 200);
    int asked = 0;
    EXPECT_TRUE(CascadeFaceDetector(true).faces(frame, [&](const Rect&) { return ++asked, false; }).empty());
    // The whole frame and the tiles of 800 over 1000 × 900: two columns and two rows.
    EXPECT_EQ(asked, 5);
}

TEST(CascadeFaceDetector, RegionsAreSearchedApartInTheirOrder) {
    QImage frame(1600, 800, QImage::Format_ARGB32_Premultiplied);
    frame.fill(QColor(90, 110, 130));
    drawFace(frame, 1200, 400, 200);
    // Left half and right half, normalised with the origin at the bottom left.
    const auto lists = CascadeFaceDetector(true).faces(frame, {Rect(0, 0, 0.5, 1), Rect(0.5, 0, 0.5, 1)});
    ASSERT_EQ(lists.size(), 2U);
    EXPECT_TRUE(lists[0].empty());
    ASSERT_EQ(lists[1].size(), 1U);
    EXPECT_NEAR(toPixels(lists[1][0], frame).midX(), 1200, 30);
    EXPECT_NEAR(toPixels(lists[1][0], frame).midY(), 400, 60);
}

TEST(CascadeFaceDetector, MissingModelFailsAsVision) {
    setenv("TAVRIN_FACE_CASCADE", "/nonexistent/cascade.xml", 1);
    QImage frame(200, 200, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::gray);
    std::optional<SensitiveScanError> error;
    // A fresh thread loads its own cascade.
    std::jthread([&] {
        try {
            CascadeFaceDetector(true).faces(frame);
        } catch (const SensitiveScanError& e) {
            error = e;
        }
    }).join();
    unsetenv("TAVRIN_FACE_CASCADE");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->errorCase(), SensitiveScanError::Case::vision);
}

TEST(FaceTiles, OverlapByHalfATileAndEndAtTheFarEdge) {
    struct Case {
        int width, height, side;
        std::vector<double> xs, ys;
    };
    const std::vector<Case> cases = {
        {1920, 1080, 800, {0, 373, 747, 1120}, {0, 280}},
        {800, 600, 800, {}, {}},
        {1000, 600, 800, {0, 200}, {0}},
        {1920, 1080, 400, {0, 190, 380, 570, 760, 950, 1140, 1330, 1520}, {0, 170, 340, 510, 680}},
    };
    for (const Case& c : cases) {
        const std::vector<Rect> tiles = CascadeFaceDetector::tiles(c.width, c.height, c.side);
        ASSERT_EQ(tiles.size(), c.xs.size() * c.ys.size()) << c.width << "x" << c.height;
        for (std::size_t row = 0; row < c.ys.size(); ++row) {
            for (std::size_t column = 0; column < c.xs.size(); ++column) {
                const Rect& tile = tiles[row * c.xs.size() + column];
                EXPECT_EQ(tile, Rect(c.xs[column], c.ys[row], std::min(c.width, c.side), std::min(c.height, c.side)));
            }
        }
    }
}

TEST(FaceMerging, KeepsTheLargerOfBoxesOverlappingByMoreThanAThird) {
    // Intersection over union: 0.31 merges, exactly 0.3 keeps both (a: 100 × 1, b: shifted so that the overlap
    // is o and the union 200 − o: o / (200 − o) = 0.3 gives o = 600 / 13).
    const Rect a(0, 0, 100, 1);
    const double at30 = 100 - 600.0 / 13;
    const double at31 = 100 - 6200.0 / 131;
    EXPECT_EQ(CascadeFaceDetector::merged({a, Rect(at31, 0, 100, 1)}).size(), 1U);
    EXPECT_EQ(CascadeFaceDetector::merged({a, Rect(at30, 0, 100, 1)}).size(), 2U);
    const Rect big(0, 0, 10, 10);
    const Rect inside(1, 1, 9, 9);
    EXPECT_EQ(CascadeFaceDetector::merged({inside, big}), std::vector<Rect>{big});
    EXPECT_TRUE(CascadeFaceDetector::merged({}).empty());
}

TEST(FaceParallel, JoinsSlicesInOrderAndPassesOnTheFirstError) {
    auto body = [](int begin, int end) {
        std::vector<std::vector<Rect>> out;
        for (int i = begin; i < end; ++i) {
            out.push_back({Rect(i, 0, 1, 1)});
        }
        return out;
    };
    for (const int count : {0, 3, 7, 8, 33}) {
        const auto joined = CascadeFaceDetector::inParallel(count, body);
        ASSERT_EQ(static_cast<int>(joined.size()), count);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(joined[static_cast<std::size_t>(i)][0].x(), i);
        }
    }
    const auto caller = std::this_thread::get_id();
    std::set<std::thread::id> threads;
    CascadeFaceDetector::inParallel(7, [&](int begin, int end) {
        threads.insert(std::this_thread::get_id());
        return std::vector<std::vector<Rect>>(static_cast<std::size_t>(end - begin));
    });
    EXPECT_EQ(threads, std::set<std::thread::id>{caller});
    EXPECT_THROW(CascadeFaceDetector::inParallel(16,
                                                 [](int begin, int) -> std::vector<std::vector<Rect>> {
                                                     if (begin > 0) {
                                                         throw SensitiveScanError::vision("slice failed");
                                                     }
                                                     return {};
                                                 }),
                 SensitiveScanError);
}

}  // namespace
}  // namespace tavrin::testing
