#include <gtest/gtest.h>

#include <cstdint>

#include <QPainter>

#include "ScrollingPage.h"
#include "ShotPictureChecks.h"
#include "TavrinCore/Screenshot/Scrolling/FixedElementMask.h"
#include "TavrinCore/Screenshot/Scrolling/ScrollMatcher.h"
#include "TavrinCore/Screenshot/Scrolling/ScrollStitcher.h"
#include "TavrinCore/Screenshot/Scrolling/ScrollingCaptureSession.h"

namespace tavrin {
namespace {

using ScrollingPage::footer;
using ScrollingPage::scrollBar;
using ScrollingPage::viewport;

QImage tallPage(int height) {
    return ScrollingPage::page(height);
}

QImage frameAt(const QImage& page, int offset, bool fixedElements = true) {
    return ScrollingPage::shown(page, offset, fixedElements);
}

QImage transposed(const QImage& image) {
    return image.transformed(QTransform(0, 1, 1, 0, 0, 0));
}

ScrollFrame frameOf(const QImage& image) {
    auto frame = ScrollFrame::from(image);
    EXPECT_TRUE(frame.has_value());
    return frame.value_or(ScrollFrame{});
}

// The largest difference over the first rows of both.
int largestDifference(const QImage& a, const QImage& b, int rows) {
    return tavrin::largestDifference(a.copy(0, 0, a.width(), rows), b.copy(0, 0, b.width(), rows));
}

TEST(ScrollMatcher, EstimatesAndMatchesOffsetsOnBothAxes) {
    const QImage page = tallPage(1200);
    for (const ScrollAxis axis : ScrollAxes::all) {
        const auto shown = [&](int offset) {
            const QImage frame = frameAt(page, offset, false);
            return axis == ScrollAxis::vertical ? frame : transposed(frame);
        };
        for (const int moved : {0, 1, 37, 90, 120}) {
            const QImage previous = shown(200);
            const QImage next = shown(200 + moved);
            const auto estimate = ScrollMatcher::estimate(previous, next, axis);
            ASSERT_TRUE(estimate.has_value());
            if (moved < 100) {
                EXPECT_NEAR(estimate->along, moved, 2) << ScrollAxes::text(axis) << " " << moved;
                EXPECT_EQ(estimate->across, 0);
            }
            EXPECT_EQ(ScrollMatcher::offset(frameOf(previous), frameOf(next), axis, estimate, {}), moved);
            // Without estimate the expected offset, and without either the search, still find it.
            EXPECT_EQ(ScrollMatcher::offset(frameOf(previous), frameOf(next), axis, std::nullopt, {moved}), moved);
            EXPECT_EQ(ScrollMatcher::offset(frameOf(previous), frameOf(next), axis, std::nullopt, {}), moved);
        }
    }
}

TEST(ScrollMatcher, RefusesWhatCannotBeToldApart) {
    const QImage blank(ScrollingPage::width, viewport, QImage::Format_ARGB32_Premultiplied);
    QImage white = blank;
    white.fill(Qt::white);
    EXPECT_EQ(ScrollMatcher::estimate(white, white, ScrollAxis::vertical), std::nullopt) << "featureless";
    EXPECT_EQ(ScrollMatcher::offset(frameOf(white), frameOf(white), ScrollAxis::vertical, std::nullopt, {}),
              std::nullopt)
        << "every offset fits a blank area";
    const QImage page = tallPage(800);
    const QImage small = page.copy(0, 0, ScrollingPage::width, viewport - 10);
    EXPECT_EQ(ScrollMatcher::offset(frameOf(frameAt(page, 0, false)), frameOf(small), ScrollAxis::vertical,
                                    ScrollMatcher::Estimate{5, 0}, {5}),
              std::nullopt);
    // An offset that leaves fewer than 8 pixels is never scored.
    const auto pixels = ScrollPixels::from(frameAt(page, 0, false));
    ASSERT_TRUE(pixels.has_value());
    EXPECT_EQ(pixels->mismatch(*pixels, viewport - 7, ScrollAxis::vertical, 200, 4, 1), std::nullopt);
    EXPECT_EQ(pixels->mismatch(*pixels, viewport - 8, ScrollAxis::vertical, 200, 4, 1).has_value(), true);
    EXPECT_EQ(pixels->mismatch(*pixels, 0, ScrollAxis::vertical, 200, 4, 1), 0.0);
}

TEST(FixedElementMask, TrimsWholeCellLinesAtTheTrailingEdge) {
    FixedElementMask mask(1000, 100, ScrollAxis::vertical);
    EXPECT_EQ(mask.columns, 63);
    const struct {
        std::array<int, 3> foreign;
        std::array<int, 3> judged;
        int trim;
    } cases[] = {
        {{3, 0, 0}, {3, 3, 3}, 8}, {{3, 3, 0}, {3, 3, 3}, 24}, {{3, 3, 3}, {3, 3, 3}, 40},
        {{0, 3, 0}, {3, 3, 3}, 0}, {{0, 3, 0}, {0, 3, 3}, 24},
    };
    for (const auto& c : cases) {
        mask.edgeTested = 3;
        mask.edgeForeign = c.foreign;
        mask.edgeLineTested = c.judged;
        EXPECT_EQ(mask.trailingTrim(), c.trim);
    }
    mask.edgeTested = 2;
    EXPECT_EQ(mask.trailingTrim(), 0) << "three observations first";
}

TEST(FixedElementMask, LearnsAStickyFooterAndNeverAFlatArea) {
    // A blank stretch of the page that every frame below shows around its row 216.
    QImage page = tallPage(2000);
    QPainter(&page).fillRect(0, 200, ScrollingPage::width, 500, Qt::white);
    FixedElementMask mask(ScrollingPage::width, viewport, ScrollAxis::vertical);
    auto previous = ScrollPixels::from(frameAt(page, 0));
    for (int i = 1; i <= 4; ++i) {
        auto next = ScrollPixels::from(frameAt(page, i * 40));
        const FixedElementMask before = mask;
        mask.observe(*previous, *next, 0);
        EXPECT_EQ(mask, before) << "an offset of 0 teaches nothing";
        mask.observe(*previous, *next, 40);
        previous = next;
    }
    const auto covered = mask.covered();
    const auto cell = [&](int x, int y) { return std::size_t(y / 16 * mask.columns + x / 16); };
    EXPECT_TRUE(covered[cell(100, viewport - 5)]) << "the footer";
    EXPECT_TRUE(covered[cell(100, viewport - footer - 30)]) << "two cells around it";
    EXPECT_GT(mask.tested[cell(100, 100)], 0);
    EXPECT_FALSE(covered[cell(100, 100)]) << "content that scrolls";
    EXPECT_EQ(mask.tested[cell(100, 216)], 0) << "a flat area is never judged";
    EXPECT_EQ(mask.trailingTrim(), scrollBar) << "the scroll bar's line, not those the footer crosses";
    EXPECT_FALSE(mask.isClear(QRect(0, viewport - 20, 10, 30), covered)) << "past the frame";
    EXPECT_TRUE(mask.isClear(QRect(20, 100, 50, 50), covered));
    EXPECT_FALSE(mask.isClear(QRect(20, 250, 50, 10), covered));
}

// Stitches frames cut from the page at the offsets, matched as a session would.
ScrollStitcher stitched(const QImage& page, const std::vector<int>& offsets, ScrollAxis axis) {
    const auto shown = [&](int offset) {
        const QImage frame = frameAt(page, offset);
        return axis == ScrollAxis::vertical ? frame : transposed(frame);
    };
    const QImage first = shown(offsets.front());
    ScrollStitcher stitcher(first, first.rect(), axis);
    ScrollFrame previous = frameOf(first);
    for (std::size_t i = 1; i < offsets.size(); ++i) {
        ScrollFrame next = frameOf(shown(offsets[i]));
        const auto estimate = ScrollMatcher::estimate(previous.image, next.image, axis);
        const auto offset = ScrollMatcher::offset(previous, next, axis, estimate, {});
        EXPECT_EQ(offset, offsets[i] - offsets[i - 1]) << i;
        EXPECT_TRUE(stitcher.append(next, previous, offset.value_or(0)));
        previous = std::move(next);
    }
    return stitcher;
}

TEST(ScrollStitcher, GluesThePageRepairsTheFooterAndTrimsTheScrollBar) {
    const QImage page = tallPage(2400);
    std::vector<int> offsets;
    for (int o = 0; o <= 1500; o += 75) {
        offsets.push_back(o);
    }
    for (const ScrollAxis axis : ScrollAxes::all) {
        const ScrollStitcher stitcher = stitched(page, offsets, axis);
        const int length = offsets.back() + viewport;
        EXPECT_EQ(stitcher.length(), length);
        const auto image = stitcher.render();
        ASSERT_TRUE(image.has_value());
        const QImage upright = axis == ScrollAxis::vertical ? *image : transposed(*image);
        ASSERT_EQ(upright.size(), QSize(ScrollingPage::width - scrollBar, length)) << ScrollAxes::text(axis);
        EXPECT_EQ(stitcher.size(), image->size());
        // Everything but the last band, which only the last frame shows, is the page itself.
        const int lastBand = footer + 3 * 16;
        EXPECT_LE(
            largestDifference(upright, page.copy(0, 0, ScrollingPage::width - scrollBar, length), length - lastBand), 4)
            << ScrollAxes::text(axis);
        EXPECT_EQ(upright.pixelColor(100, length - 2), frameAt(page, offsets.back()).pixelColor(100, viewport - 2))
            << "the footer stays in the last band";

        // Rendering changes nothing; a preview is the latest part, scaled to its across size.
        const auto dirty = stitcher.dirty();
        EXPECT_EQ(largestDifference(*stitcher.render(), *image, 1), 0);
        EXPECT_EQ(stitcher.dirty(), dirty);
        const auto preview = stitcher.preview(100, 200);
        ASSERT_TRUE(preview.has_value());
        const QSize expected = axis == ScrollAxis::vertical ? QSize(100, 200) : QSize(200, 100);
        EXPECT_EQ(preview->size(), expected);
    }
}

TEST(ScrollStitcher, WithoutRepairsGivesTheRawCanvas) {
    const QImage page = tallPage(1200);
    ScrollStitcher stitcher = stitched(page, {0, 60, 120}, ScrollAxis::vertical);
    stitcher.removesFixedElements = false;
    EXPECT_TRUE(stitcher.dirty().empty()) << "nothing committed before 8 more frames";
    const auto image = stitcher.render();
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(ScrollingPage::width, 120 + viewport));
    EXPECT_EQ(image->pixelColor(100, viewport - 2), frameAt(page, 0).pixelColor(100, viewport - 2))
        << "the first frame's footer stays";
    EXPECT_TRUE(stitcher.append(frameOf(frameAt(page, 0)), frameOf(frameAt(page, 0)), 0));
    EXPECT_EQ(stitcher.length(), 120 + viewport) << "an offset of 0 adds nothing";
}

TEST(ScrollTracker, ComparesTheTrailingPartInAnEvenLength) {
    EXPECT_EQ(ScrollTracker::comparedRect(QSize(1000, 801), ScrollAxis::vertical), QRect(0, 199, 1000, 602));
    EXPECT_EQ(ScrollTracker::comparedRect(QSize(1000, 801), ScrollAxis::horizontal), QRect(300, 0, 700, 801));
    EXPECT_EQ(ScrollTracker::comparedRect(QSize(3, 1), ScrollAxis::vertical), QRect(0, 0, 3, 1));
}

TEST(ScrollingCaptureSession, LocksTheAxisAndGluesThePage) {
    const QImage page = tallPage(2400);
    using Event = ScrollingCaptureSession::Event;
    for (const ScrollAxis axis : ScrollAxes::all) {
        const auto shown = [&](int offset) {
            const QImage frame = frameAt(page, offset);
            return axis == ScrollAxis::vertical ? frame : transposed(frame);
        };
        auto session = ScrollingCaptureSession::start(shown(0), std::nullopt, false);
        ASSERT_TRUE(session.has_value());
        std::vector<ScrollingCaptureSession::Report> events;
        int lockedAt = 0;
        int offset = 0;
        for (int i = 1; offset < 1200; ++i) {
            offset += 40 + (i % 3) * 10;
            for (const auto& report : session->feed(shown(offset))) {
                events.push_back(report);
                if (report.event == Event::axisLocked) {
                    lockedAt = i;
                }
            }
        }
        ASSERT_GE(events.size(), 2u) << ScrollAxes::text(axis);
        EXPECT_EQ(events[0], (ScrollingCaptureSession::Report{Event::firstMatch, std::nullopt}));
        EXPECT_EQ(events[1], (ScrollingCaptureSession::Report{Event::axisLocked, axis}));
        EXPECT_EQ(lockedAt, 3) << "three clean detections";
        EXPECT_EQ(session->axis(), axis);
        EXPECT_FALSE(session->isLost());
        const auto image = session->render();
        ASSERT_TRUE(image.has_value());
        const QImage upright = axis == ScrollAxis::vertical ? *image : transposed(*image);
        const int length = offset + viewport;
        ASSERT_EQ(upright.size(), QSize(ScrollingPage::width - scrollBar, length));
        EXPECT_LE(
            largestDifference(upright, page.copy(0, 0, ScrollingPage::width - scrollBar, length), length - footer - 48),
            4);

        // The same frame again changes nothing; a leap beyond half the frame is a miss.
        EXPECT_TRUE(session->feed(shown(offset)).empty());
        EXPECT_TRUE(session->feed(shown(offset + 200)).empty());
        EXPECT_TRUE(session->isLost());
    }
}

TEST(ScrollingCaptureSession, WarnsOfFastScrollingInManualMode) {
    const QImage page = tallPage(1600);
    auto session = ScrollingCaptureSession::start(frameAt(page, 0, false), ScrollAxis::vertical, false);
    ASSERT_TRUE(session.has_value());
    using Report = ScrollingCaptureSession::Report;
    using Event = ScrollingCaptureSession::Event;
    EXPECT_EQ(session->feed(frameAt(page, 40, false)), (std::vector<Report>{{Event::firstMatch, std::nullopt}}));
    // The compared part is 226 pixels long: more than 113 at once is too fast.
    EXPECT_EQ(session->feed(frameAt(page, 40 + 130, false)), (std::vector<Report>{{Event::slowDown, std::nullopt}}));
    EXPECT_EQ(session->size(), QSize(ScrollingPage::width, 40 + 130 + viewport));
}

}  // namespace
}  // namespace tavrin
