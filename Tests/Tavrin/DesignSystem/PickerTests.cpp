#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "Tavrin/DesignSystem/ChipButton.h"
#include "Tavrin/DesignSystem/FlowLayout.h"
#include "Tavrin/DesignSystem/OptionPicker.h"
#include "Tavrin/DesignSystem/PositionGrid.h"
#include "Tavrin/DesignSystem/SegmentedPicker/SegmentedPicker.h"
#include "Tavrin/DesignSystem/TilePicker.h"
#include "TavrinCore/DesignSystem/SegmentRow.h"
#include "TavrinCore/DesignSystem/WiggleTrack.h"

namespace tavrin {
namespace {

using testing::enter;
using testing::leave;
using testing::runAnimations;

std::vector<PickerOption> formats() {
    return {{0, QStringLiteral("MP4")}, {1, QStringLiteral("GIF")}, {2, QStringLiteral("HEVC")}};
}

TEST(OptionPicker, ClicksWriteTheValueAndTheHighlightSlides) {
    OptionPicker picker(formats(), 0);
    picker.resize(400, 40);
    picker.show();
    QSignalSpy written(&picker, &OptionPicker::selectionWritten);
    const auto& chips = picker.chips();
    EXPECT_TRUE(chips[0]->isChecked());
    EXPECT_EQ(chips[0]->checkmarkWidth(), 16);
    EXPECT_EQ(chips[1]->checkmarkWidth(), 0);
    EXPECT_EQ(picker.highlightRect(), QRectF(chips[0]->geometry()));

    QTest::mouseClick(chips[2], Qt::LeftButton, {}, chips[2]->rect().center());
    ASSERT_EQ(written.count(), 1);
    EXPECT_EQ(written.back().front().toInt(), 2);
    EXPECT_EQ(picker.selection().toInt(), 2);
    EXPECT_TRUE(chips[2]->isChecked());
    EXPECT_FALSE(chips[0]->isChecked());
    runAnimations(0.05);
    const QRectF moving = picker.highlightRect();
    EXPECT_GT(moving.x(), chips[0]->x());  // on its way
    EXPECT_LT(moving.x(), chips[2]->x());
    EXPECT_GT(chips[2]->checkmarkWidth(), 0);
    EXPECT_LT(chips[2]->checkmarkWidth(), 16);
    runAnimations(1.5);
    EXPECT_EQ(picker.highlightRect(), QRectF(chips[2]->geometry()));
    EXPECT_EQ(chips[2]->checkmarkWidth(), 16);

    // Clicking the chosen chip keeps it and writes it again; keyboard works too.
    QTest::mouseClick(chips[2], Qt::LeftButton, {}, chips[2]->rect().center());
    EXPECT_EQ(written.count(), 2);
    EXPECT_EQ(picker.selection().toInt(), 2);
    chips[1]->setFocus();
    QTest::keyClick(chips[1], Qt::Key_Space);
    EXPECT_EQ(picker.selection().toInt(), 1);
    EXPECT_EQ(chips[1]->accessibleName(), QStringLiteral("GIF"));
}

TEST(OptionPicker, DisabledOptionsNoSelectionAndReduceMotion) {
    OptionPicker picker(formats(), 7);  // equal to no option
    picker.setDisabledValues({1});
    picker.resize(400, 40);
    picker.show();
    QSignalSpy written(&picker, &OptionPicker::selectionWritten);
    for (const OptionChip* chip : picker.chips()) {
        EXPECT_FALSE(chip->isChecked());
        EXPECT_EQ(chip->checkmarkWidth(), 0);
    }
    EXPECT_TRUE(picker.highlightRect().isEmpty());
    OptionChip* disabled = picker.chips()[1];
    EXPECT_FALSE(disabled->isEnabled());
    enter(disabled);
    EXPECT_EQ(ControlStyle::restingFill(disabled->controlState()), ColorLevel::tertiary);  // no hover fill
    QTest::mouseClick(disabled, Qt::LeftButton, {}, disabled->rect().center());
    EXPECT_EQ(written.count(), 0);

    // A disabled option that is chosen still shows as chosen.
    picker.setSelection(1);
    EXPECT_TRUE(disabled->isChecked());
    EXPECT_EQ(picker.highlightRect(), QRectF(disabled->geometry()));

    KitStyle::setReduceMotionOverride(true);
    QTest::mouseClick(picker.chips()[0], Qt::LeftButton, {}, picker.chips()[0]->rect().center());
    EXPECT_EQ(picker.chips()[0]->checkmarkWidth(), 16);  // at once
    EXPECT_EQ(picker.highlightRect(), QRectF(picker.chips()[0]->geometry()));
    KitStyle::setReduceMotionOverride(false);
}

TEST(OptionPicker, SwatchesAndWrapping) {
    OptionPicker picker(formats(), 0);
    const int plainWidth = picker.chips()[1]->sizeHint().width();
    picker.setSwatch([](const QVariant&) { return QColor(Qt::red); });
    EXPECT_EQ(picker.chips()[1]->sizeHint().width(), plainWidth + 12 + 6);
    // In a narrow width the chips wrap onto rows 6 points apart.
    const int oneRow = picker.layout()->heightForWidth(1000);
    const int wrapped = picker.layout()->heightForWidth(picker.chips()[0]->sizeHint().width() + 2);
    EXPECT_EQ(wrapped, 3 * oneRow + 2 * 6);
}

TEST(FlowLayout, PlacesChildrenInRowsAndCentresThem) {
    QWidget holder;
    auto* flow = new FlowLayout(&holder, 6);
    std::vector<QWidget*> children;
    for (const QSize size : {QSize(40, 20), QSize(50, 30), QSize(60, 20)}) {
        auto* child = new QWidget();
        child->setFixedSize(size);
        flow->addWidget(child);
        children.push_back(child);
    }
    EXPECT_EQ(flow->sizeHint(), QSize(40 + 50 + 60 + 12, 30));
    EXPECT_EQ(flow->heightForWidth(100), 30 + 6 + 20);
    flow->setGeometry(QRect(0, 0, 100, 56));
    EXPECT_EQ(children[0]->geometry(), QRect(0, 5, 40, 20));  // centred in the 30-point row
    EXPECT_EQ(children[1]->geometry(), QRect(46, 0, 50, 30));
    EXPECT_EQ(children[2]->geometry(), QRect(0, 36, 60, 20));
}

TEST(Wiggle, OffsetFollowsTheTrackOnlyWhileActive) {
    QWidget widget;
    auto* wiggle = new Wiggle();
    widget.setGraphicsEffect(wiggle);
    runAnimations(2.0 / 3);
    EXPECT_EQ(wiggle->offset(), 0);  // inactive: still, but the track runs on
    const double phase = wiggle->trackSeconds();
    EXPECT_GT(phase, 0.6);
    wiggle->setActive(true);
    EXPECT_NEAR(wiggle->offset(), WiggleTrack::offset(phase), 1e-9);
    KitStyle::setReduceMotionOverride(true);
    EXPECT_EQ(wiggle->offset(), 0);
    KitStyle::setReduceMotionOverride(false);
}

std::vector<PickerOption> targets() {
    return {{0, QStringLiteral("Video")}, {1, QStringLiteral("GIF")}, {2, QStringLiteral("A much longer title")}};
}

TEST(SegmentedPicker, TrackHeightsSymbolsAndWidths) {
    SegmentedPicker large(targets(), QVariant(1), SegmentedPicker::Size::large, 0);
    SegmentedPicker extra(targets(), QVariant(1), SegmentedPicker::Size::extraLarge, 0);
    EXPECT_EQ(large.pills()->sizeHint().height(), 32);
    EXPECT_EQ(extra.pills()->sizeHint().height(), 38);
    const auto& segments = large.pills()->segments();
    EXPECT_EQ(segments[0]->sizeHint().height(), 26);

    // Offered more width, the narrower segments share the extra; the row fills the track inside its 3-point inset.
    large.resize(600, 32);
    large.show();
    std::vector<double> ideals;
    for (const Segment* segment : segments) {
        ideals.push_back(segment->sizeHint().width());
    }
    const auto expected = SegmentRow::widths(ideals, 594);
    EXPECT_EQ(segments[0]->x(), 3);
    EXPECT_NEAR(segments[0]->width(), expected[0], 1);
    EXPECT_EQ(segments[0]->width(), segments[1]->width());
    EXPECT_NEAR(segments[2]->width(), expected[2], 1);
    EXPECT_EQ(segments[2]->geometry().right(), 596);

    // The minimum width raises every segment.
    SegmentedPicker wide(targets(), std::nullopt, SegmentedPicker::Size::large, 200);
    for (const Segment* segment : wide.pills()->segments()) {
        EXPECT_EQ(segment->sizeHint().width(), 200);
    }
    // A symbol function gives every segment a symbol.
    SegmentedPicker symbols(targets(), std::nullopt, SegmentedPicker::Size::large, 0,
                            [](const QVariant&) { return std::string("display"); });
    EXPECT_GT(symbols.pills()->segments()[0]->sizeHint().width(), segments[0]->sizeHint().width());
}

TEST(SegmentedPicker, SelectionPillHoverAndAccessibility) {
    SegmentedPickerPills pills(targets(), std::nullopt, 32, 0, std::nullopt);
    pills.resize(pills.sizeHint());
    pills.show();
    QSignalSpy written(&pills, &SegmentedPickerPills::selectionWritten);
    const auto& segments = pills.segments();
    EXPECT_TRUE(pills.pillRect().isEmpty());  // no selection, no pill
    for (const Segment* segment : segments) {
        EXPECT_FALSE(segment->isChecked());
    }
    QTest::mouseClick(segments[0], Qt::LeftButton, {}, QPoint(2, 2));  // the whole rectangle takes clicks
    EXPECT_EQ(written.count(), 1);
    EXPECT_EQ(pills.pillRect(), QRectF(segments[0]->geometry()));  // appears, nothing to slide from
    QTest::mouseClick(segments[2], Qt::LeftButton, {}, segments[2]->rect().center());
    runAnimations(0.05);
    EXPECT_GT(pills.pillRect().x(), segments[0]->x());
    EXPECT_LT(pills.pillRect().x(), segments[2]->x());
    runAnimations(1.5);
    EXPECT_EQ(pills.pillRect(), QRectF(segments[2]->geometry()));
    QTest::mouseClick(segments[2], Qt::LeftButton, {}, segments[2]->rect().center());
    EXPECT_EQ(pills.selection()->toInt(), 2);  // no deselection
    EXPECT_EQ(written.count(), 3);
    EXPECT_TRUE(segments[2]->isChecked());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(segments[2]);
    ASSERT_NE(accessible, nullptr);
    EXPECT_TRUE(accessible->state().checked);

    // Hover moves straight from one segment to the next in either order.
    enter(segments[1]);
    enter(segments[2]);
    leave(segments[1]);
    EXPECT_EQ(pills.hovered(), 2);
    leave(segments[2]);
    EXPECT_FALSE(pills.hovered());

    KitStyle::setReduceMotionOverride(true);
    QTest::mouseClick(segments[0], Qt::LeftButton, {}, segments[0]->rect().center());
    EXPECT_EQ(pills.pillRect(), QRectF(segments[0]->geometry()));  // jumps
    KitStyle::setReduceMotionOverride(false);

    // A symbol list shorter than the options is not read past its end.
    SegmentedPickerPills shortList(targets(), QVariant(0), 32, 0, std::vector<std::string>{"display"});
    EXPECT_EQ(shortList.segments().size(), 3u);
}

std::vector<TileOption> layouts() {
    return {
        {0, QStringLiteral("Overlay"), TileIcon::symbol("camera"), QStringLiteral("Short.")},
        {1, QStringLiteral("Split"), TileIcon::symbol("macwindow"),
         QStringLiteral("A much longer summary that wraps onto several lines in a narrow picker, line after line.")},
        {2, QStringLiteral("Camera"), TileIcon::ratio(9, 16), std::nullopt},
    };
}

TEST(TilePicker, CaptionFollowsHoverThenSelection) {
    TilePicker picker(layouts(), 0, std::nullopt, false);
    picker.resize(300, 200);
    picker.show();
    QSignalSpy written(&picker, &TilePicker::selectionWritten);
    ASSERT_NE(picker.caption(), nullptr);
    EXPECT_EQ(picker.caption()->text(), QStringLiteral("Short."));
    const auto& tiles = picker.tiles();
    EXPECT_TRUE(tiles[0]->isSelected());
    EXPECT_EQ(tiles[1]->accessibleDescription(), layouts()[1].summary);
    EXPECT_EQ(tiles[2]->accessibleDescription(), QString());

    const int shortHeight = picker.caption()->heightForWidth(300);
    enter(tiles[1]);
    EXPECT_EQ(picker.caption()->text(), layouts()[1].summary);
    EXPECT_GT(picker.caption()->heightForWidth(300), shortHeight);  // the height follows the summary
    enter(tiles[2]);
    leave(tiles[1]);                                 // straight to the neighbour: the caption never blanks
    EXPECT_EQ(picker.caption()->text(), QString());  // tile 2 has no summary
    EXPECT_EQ(picker.captionedIndex(), 2u);
    leave(tiles[2]);
    EXPECT_EQ(picker.caption()->text(), QStringLiteral("Short."));

    QTest::mouseClick(tiles[1], Qt::LeftButton, {}, tiles[1]->rect().center());
    EXPECT_EQ(written.count(), 1);
    EXPECT_EQ(picker.selection().toInt(), 1);
    EXPECT_TRUE(tiles[1]->isChecked());
    runAnimations(0.05);
    EXPECT_GT(tiles[1]->selectionOpacity(), 0.5);  // the tile curve rises fast
    runAnimations(0.2);
    EXPECT_EQ(tiles[1]->selectionOpacity(), 1);
    EXPECT_EQ(tiles[0]->selectionOpacity(), 0);
    EXPECT_NEAR(tiles[0]->selectionScale(), 0.97, 1e-9);
    KitStyle::setReduceMotionOverride(true);
    EXPECT_EQ(tiles[0]->selectionScale(), 1);
    KitStyle::setReduceMotionOverride(false);
}

TEST(TilePicker, SteadyCaptionGridAndNoSummaries) {
    TilePicker steady(layouts(), 99, std::nullopt, true);
    const int height = steady.caption()->heightForWidth(300);
    EXPECT_EQ(steady.caption()->text(), QString());  // nothing selected, nothing hovered
    EXPECT_GT(height, 0);                            // still as tall as the tallest summary
    enter(steady.tiles()[0]);
    EXPECT_EQ(steady.caption()->heightForWidth(300), height);

    std::vector<TileOption> bare;
    for (int i = 0; i < 5; ++i) {
        bare.push_back({i, QStringLiteral("R%1").arg(i), TileIcon::ratio(16, 9), std::nullopt});
    }
    TilePicker grid(bare, 0, 2, false);
    EXPECT_EQ(grid.caption(), nullptr);  // no summaries: only the tiles
    grid.resize(300, 300);
    grid.show();
    const auto& tiles = grid.tiles();
    EXPECT_EQ(tiles[0]->y(), tiles[1]->y());
    EXPECT_EQ(tiles[2]->y() - tiles[0]->y(), tiles[0]->height() + 6);
    EXPECT_EQ(tiles[1]->x() - tiles[0]->geometry().right() - 1, 6);
    EXPECT_EQ(tiles[0]->width(), tiles[1]->width());

    QTest::mousePress(tiles[0], Qt::LeftButton, {}, tiles[0]->rect().center());
    runAnimations(0.2);
    EXPECT_NEAR(tiles[0]->pressScale(), 0.97, 1e-9);
    QTest::mouseRelease(tiles[0], Qt::LeftButton, {}, tiles[0]->rect().center());
    runAnimations(0.2);
    EXPECT_EQ(tiles[0]->pressScale(), 1);
}

TEST(ImageTile, PlaceholderImageFadeAndRing) {
    ImageTile tile;
    tile.resize(80, 80);
    EXPECT_EQ(tile.tileRect(), QRectF(4, 4, 72, 72));
    EXPECT_EQ(tile.heightForWidth(60), 60);
    tile.setImage(QImage(10, 10, QImage::Format_RGB32));
    EXPECT_EQ(tile.imageOpacity(), 0);
    runAnimations(0.075);
    EXPECT_GT(tile.imageOpacity(), 0.3);
    runAnimations(0.1);
    EXPECT_EQ(tile.imageOpacity(), 1);
    tile.setSelected(true);
    runAnimations(1);
    EXPECT_NEAR(tile.ringProgress(), 1, 1e-6);
    tile.setSelected(false);
    runAnimations(1);
    EXPECT_NEAR(tile.ringProgress(), 0, 1e-6);
}

TEST(PositionGrid, PlaceholdersSelectionAndAccessibility) {
    std::array<std::optional<QVariant>, 9> positions;
    for (int i = 0; i < 9; ++i) {
        if (i != 4) {
            positions[std::size_t(i)] = i == 8 ? 0 : i;  // the last cell repeats the first value
        }
    }
    PositionGrid grid(
        positions, 0, [](const QVariant& v) { return QStringLiteral("Spot %1").arg(v.toInt()); },
        QStringLiteral("Alignment"));
    grid.resize(150, 102);
    grid.show();
    QSignalSpy written(&grid, &PositionGrid::selectionWritten);
    EXPECT_EQ(grid.accessibleName(), QStringLiteral("Alignment"));
    EXPECT_EQ(grid.cell(4), nullptr);  // a placeholder is no button: no clicks, no tip, not accessible
    EXPECT_TRUE(grid.cell(0)->isSelected());
    EXPECT_TRUE(grid.cell(8)->isSelected());  // equal values both show
    EXPECT_EQ(grid.cell(3)->toolTip(), QStringLiteral("Spot 3"));
    EXPECT_EQ(grid.cell(3)->accessibleName(), QStringLiteral("Spot 3"));
    EXPECT_EQ(grid.cell(0)->height(), 30);
    EXPECT_EQ(grid.cell(1)->x() - grid.cell(0)->geometry().right() - 1, 6);
    EXPECT_EQ(grid.cell(3)->y(), 36);

    QTest::mouseClick(grid.cell(5), Qt::LeftButton, {}, grid.cell(5)->rect().center());
    EXPECT_EQ(written.count(), 1);
    EXPECT_EQ(grid.selection().toInt(), 5);
    EXPECT_TRUE(grid.cell(5)->isSelected());
    EXPECT_FALSE(grid.cell(0)->isSelected());
    grid.setSelection(42);
    for (const int i : {0, 1, 2, 3, 5, 6, 7, 8}) {
        EXPECT_FALSE(grid.cell(i)->isSelected());
    }
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->childCount(), 8);
}

}  // namespace
}  // namespace tavrin
