#include <gtest/gtest.h>

#include "TavrinCore/Media/ClipPlacement.h"
#include "TavrinCore/Media/ProjectMedia.h"
#include "TavrinCore/Media/SourceMedia.h"

namespace tavrin {
namespace {

void expectNear(const AffineTransform& actual, const AffineTransform& expected) {
    EXPECT_NEAR(actual.a, expected.a, 1e-9);
    EXPECT_NEAR(actual.b, expected.b, 1e-9);
    EXPECT_NEAR(actual.c, expected.c, 1e-9);
    EXPECT_NEAR(actual.d, expected.d, 1e-9);
    EXPECT_NEAR(actual.tx, expected.tx, 1e-6);
    EXPECT_NEAR(actual.ty, expected.ty, 1e-6);
}

const AffineTransform quarterTurn{0, 1, -1, 0, 1080, 0};

TEST(ClipPlacement, FitsAndFillsCentred) {
    const Rect wide(0, 0, 1920, 1080);
    expectNear(ClipPlacement::transform(wide, Rect(0, 0, 1000, 1000), ClipFit::fit),
               {1000.0 / 1920, 0, 0, 1000.0 / 1920, 0, 218.75});
    expectNear(ClipPlacement::transform(wide, Rect(0, 0, 1000, 1000), ClipFit::fill),
               {1000.0 / 1080, 0, 0, 1000.0 / 1080, -(1920 * 1000.0 / 1080 - 1000) / 2, 0});
    // Only the source's size counts; its origin is moved away first.
    const AffineTransform moved = ClipPlacement::transform(Rect(100, 50, 1920, 1080), Rect(0, 0, 1000, 1000), ClipFit::fit);
    EXPECT_NEAR(moved.apply(Point{100, 50}).y, 218.75, 1e-9);
    EXPECT_EQ(ClipPlacement::transform(Rect(0, 0, 0, 10), Rect(0, 0, 5, 5), ClipFit::fit), AffineTransform::identity());
    // The example host of 2880 × 1800 for a 1920 × 1080 movie.
    expectNear(ClipPlacement::transform(Size{1920, 1080}, {}, std::nullopt, Rect(0, 0, 2880, 1800), ClipFit::fit),
               {1.5, 0, 0, 1.5, 0, 90});
    expectNear(ClipPlacement::transform(Size{1920, 1080}, {}, std::nullopt, Rect(0, 0, 2880, 1800), ClipFit::fill),
               {1800.0 / 1080, 0, 0, 1800.0 / 1080, -160, 0});
    EXPECT_EQ(ClipPlacement::target({200, 100}, Rect01{0.1, 0.2, 0.5, 0.5}), Rect(20, 20, 100, 50));
}

TEST(ClipPlacement, TurnsStoredPicturesUpright) {
    EXPECT_EQ(ClipPlacement::displayRect({1920, 1080}, quarterTurn), Rect(0, 0, 1080, 1920));
    EXPECT_EQ(ClipPlacement::naturalRect(Rect(0, 0, 1080, 1920), {1920, 1080}, quarterTurn), Rect(0, 0, 1920, 1080));
    // The displayed top-left quarter is a quarter of the stored picture too, at its stored place.
    EXPECT_EQ(ClipPlacement::naturalRect(Rect(0, 0, 540, 960), {1920, 1080}, quarterTurn), Rect(0, 540, 960, 540));
    // Placed into a 1080 × 1920 target, the turned picture fills it exactly.
    const AffineTransform placed =
        ClipPlacement::transform(Size{1920, 1080}, quarterTurn, std::nullopt, Rect(0, 0, 1080, 1920), ClipFit::fit);
    EXPECT_EQ(placed.apply(Rect(0, 0, 1920, 1080)), Rect(0, 0, 1080, 1920));
}

TEST(SourceMedia, PictureRectangles) {
    const SourceMedia movie(SourceMedia::Video{"m.mp4", {1920, 1080}, quarterTurn});
    EXPECT_EQ(movie.fullRect(), Rect(0, 0, 1080, 1920));
    EXPECT_EQ(movie.pictureRect(std::nullopt), movie.fullRect());
    EXPECT_EQ(movie.pictureRect(Rect01{0.5, 0, 0.5, 0.25}), Rect(540, 0, 540, 480));
    auto media = std::make_shared<ProjectMedia>("s.mp4", std::vector<ProjectMedia::AudioSource>{}, Size{1000, 500});
    const SourceMedia recording(SourceMedia::Recording{media, Rect01{0, 0, 0.5, 1}, nullptr});
    EXPECT_EQ(recording.ownCrop(), (Rect01{0, 0, 0.5, 1}));
    EXPECT_EQ(recording.pictureRect(std::nullopt), Rect(0, 0, 500, 500));
    EXPECT_EQ(recording.pictureRect(Rect01::full()), Rect(0, 0, 1000, 500));
}

}  // namespace
}  // namespace tavrin
