#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

#include "KitTestSupport.h"
#include "Tavrin/DesignSystem/FillSlider.h"
#include "Tavrin/DesignSystem/StudioSlider.h"

namespace tavrin {
namespace {

using testing::enter;
using testing::runAnimations;

FillSlider::Format percent() {
    return [](double v) { return std::to_string(int(std::lround(v * 100))) + "%"; };
}

// Opens the value cell with a click and types into its field.
void type(FillSlider& slider, const QString& text) {
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(slider.width() - 4, 14));
    QCoreApplication::processEvents();
    ASSERT_TRUE(slider.isEntering());
    slider.entryField()->selectAll();
    QTest::keyClicks(slider.entryField(), text);
}

TEST(FillSlider, DragsWriteSnappedValuesInOneEdit) {
    FillSlider slider(0, {0, 100});
    slider.resize(200, 28);
    slider.show();
    QSignalSpy values(&slider, &FillSlider::valueChanged);
    QSignalSpy edits(&slider, &FillSlider::editingChanged);
    EXPECT_EQ(slider.knobX(), 9);
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(100, 14));
    EXPECT_EQ(slider.value(), 50);  // a click is a drag that jumps the knob there
    EXPECT_TRUE(slider.isDragging());
    QTest::mouseMove(&slider, QPoint(300, 14));
    EXPECT_EQ(slider.value(), 100);
    EXPECT_EQ(slider.knobX(), 191);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(300, 14));
    EXPECT_FALSE(slider.isDragging());
    ASSERT_EQ(edits.count(), 2);
    EXPECT_TRUE(edits.at(0).at(0).toBool());
    EXPECT_FALSE(edits.at(1).at(0).toBool());
    EXPECT_EQ(values.count(), 2);

    FillSlider stepped(0, {0, 1}, 0.3, FillSlider::Style::fill, QStringLiteral("Blur"), {}, true);
    stepped.resize(200, 28);
    stepped.show();
    QTest::mousePress(&stepped, Qt::LeftButton, {}, QPoint(199, 14));
    EXPECT_DOUBLE_EQ(stepped.value(), 0.9);
    QTest::mouseRelease(&stepped, Qt::LeftButton, {}, QPoint(199, 14));
    // Stops at 9, 63.6, 118.2, 172.8; the knob sits on the last one, so its tick is left out.
    const std::vector<double> ticks = stepped.tickXs();
    EXPECT_TRUE(std::none_of(ticks.begin(), ticks.end(), [&](double x) { return std::abs(x - stepped.knobX()) <= 3; }));
}

TEST(FillSlider, IgnoresTheWheelAndKeys) {
    FillSlider slider(0.25, {0, 1}, std::nullopt, FillSlider::Style::fill, {}, percent());
    slider.resize(240, 28);
    slider.show();
    QWheelEvent wheel(QPointF(50, 14), slider.mapToGlobal(QPointF(50, 14)), {}, QPoint(0, 120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&slider, &wheel);
    QTest::keyClick(&slider, Qt::Key_Right);
    EXPECT_EQ(slider.value(), 0.25);
    EXPECT_EQ(slider.focusPolicy(), Qt::NoFocus);
}

TEST(FillSlider, TypedValuesCommitInTheDisplaysScale) {
    FillSlider slider(0.25, {0, 1}, std::nullopt, FillSlider::Style::fill, QStringLiteral("Opacity"), percent());
    slider.resize(240, 28);
    slider.show();
    slider.activateWindow();
    QSignalSpy edits(&slider, &FillSlider::editingChanged);
    type(slider, QStringLiteral("50"));
    QTest::keyClick(slider.entryField(), Qt::Key_Return);
    EXPECT_FALSE(slider.isEntering());
    EXPECT_DOUBLE_EQ(slider.value(), 0.5);
    ASSERT_EQ(edits.count(), 2);

    type(slider, QStringLiteral("1,5"));
    QTest::keyClick(slider.entryField(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(slider.value(), 0.015);

    edits.clear();
    type(slider, QStringLiteral("letters"));
    QTest::keyClick(slider.entryField(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(slider.value(), 0.015);
    EXPECT_EQ(edits.count(), 0);

    type(slider, QStringLiteral("80"));
    QTest::keyClick(slider.entryField(), Qt::Key_Escape);
    EXPECT_FALSE(slider.isEntering());
    EXPECT_DOUBLE_EQ(slider.value(), 0.015);
    EXPECT_EQ(edits.count(), 0);

    // A drag started while typing commits the typed value first: two edits.
    type(slider, QStringLiteral("10"));
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(9, 14));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(9, 14));
    EXPECT_EQ(edits.count(), 4);
    EXPECT_DOUBLE_EQ(slider.value(), 0);
}

TEST(FillSlider, ValueCellRules) {
    const FillSlider::Format word = [](double v) {
        return v == 0 ? std::string("Off") : std::to_string(int(v)) + " px";
    };
    FillSlider off(0, {0, 10}, 1, FillSlider::Style::fill, {}, word);
    off.resize(240, 28);
    off.show();
    QTest::mouseClick(&off, Qt::LeftButton, {}, QPoint(236, 14));
    EXPECT_FALSE(off.isEntering());
    EXPECT_FALSE(off.canEnter());

    // The cell keeps its widest width.
    const FillSlider::Format grows = [](double v) {
        return v > 0.5 && v < 0.7 ? std::string("0.6 (wide text)") : std::string("1");
    };
    FillSlider cell(0, {0, 1}, std::nullopt, FillSlider::Style::fill, {}, grows);
    cell.resize(300, 28);
    const double narrow = cell.valueCellWidth();
    cell.setValue(0.6);
    const double wide = cell.valueCellWidth();
    cell.setValue(0.9);
    EXPECT_GT(wide, narrow);
    EXPECT_EQ(cell.valueCellWidth(), wide);

    // Disabled: never highlighted and never typing.
    FillSlider disabled(0.5, {0, 1}, std::nullopt, FillSlider::Style::fill, {}, percent());
    disabled.resize(240, 28);
    disabled.setEnabled(false);
    disabled.show();
    enter(&disabled);
    EXPECT_FALSE(disabled.isHighlighted());
    QTest::mouseClick(&disabled, Qt::LeftButton, {}, QPoint(236, 14));
    EXPECT_FALSE(disabled.isEntering());
    QTest::mousePress(&disabled, Qt::LeftButton, {}, QPoint(20, 14));
    EXPECT_EQ(disabled.value(), 0.5);

    FillSlider hovered(0.5, {0, 1});
    hovered.show();
    enter(&hovered);
    EXPECT_TRUE(hovered.isHighlighted());
}

TEST(FillSlider, AssistiveTechnologiesSeeASliderThatWritesWithoutEditing) {
    FillSlider slider(0.25, {0, 1}, 0.25, FillSlider::Style::fill, QStringLiteral("Opacity"), percent());
    QSignalSpy edits(&slider, &FillSlider::editingChanged);
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&slider);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->role(), QAccessible::Slider);
    EXPECT_EQ(access->text(QAccessible::Name), QStringLiteral("Opacity"));
    EXPECT_EQ(access->text(QAccessible::Value), QStringLiteral("25%"));
    EXPECT_EQ(access->valueInterface()->minimumStepSize().toDouble(), 0.25);
    access->valueInterface()->setCurrentValue(0.6);
    EXPECT_EQ(slider.value(), 0.5);
    EXPECT_EQ(edits.count(), 0);
}

TEST(StudioSlider, ResetAndCommitOncePerEdit) {
    StudioSlider slider(0.5, {0, 1}, 1.0, percent(), QStringLiteral("Opacity"));
    slider.resize(260, 28);
    slider.show();
    ASSERT_NE(slider.resetButton(), nullptr);
    EXPECT_EQ(slider.resetButton()->toolTip(), QStringLiteral("Reset Opacity"));
    EXPECT_TRUE(slider.resetButton()->isEnabled());
    QSignalSpy commits(&slider, &StudioSlider::committed);
    slider.resetButton()->click();
    EXPECT_EQ(slider.value(), 1);
    EXPECT_EQ(commits.count(), 1);
    EXPECT_FALSE(slider.resetButton()->isEnabled());

    FillSlider* fill = slider.slider();
    QTest::mousePress(fill, Qt::LeftButton, {}, QPoint(20, 14));
    QTest::mouseMove(fill, QPoint(60, 14));
    EXPECT_EQ(commits.count(), 1);
    QTest::mouseRelease(fill, Qt::LeftButton, {}, QPoint(60, 14));
    EXPECT_EQ(commits.count(), 2);
    EXPECT_TRUE(slider.resetButton()->isEnabled());

    StudioSlider bare(0.5, {0, 1});
    EXPECT_EQ(bare.resetButton(), nullptr);
    EXPECT_EQ(StudioSlider::resetLabel({}), QStringLiteral("Reset"));
    SliderSection section(QStringLiteral("Blur"), 3, {0, 10}, 0.0);
    EXPECT_EQ(section.resetButton()->accessibleName(), QStringLiteral("Reset Blur"));
}

TEST(SteppedSlider, MovesOneStepAtATime) {
    SteppedSlider slider(QStringLiteral("Padding"), 0, 5);
    slider.resize(200, 28);
    slider.show();
    QSignalSpy indexes(&slider, &SteppedSlider::indexChanged);
    EXPECT_EQ(slider.slider()->valueCellWidth(), 0);  // no labels, no value cell
    QTest::mousePress(slider.slider(), Qt::LeftButton, {}, QPoint(100, 14));
    QTest::mouseRelease(slider.slider(), Qt::LeftButton, {}, QPoint(100, 14));
    EXPECT_EQ(slider.index(), 2);
    ASSERT_EQ(indexes.count(), 1);
    slider.setIndex(4);
    EXPECT_EQ(slider.slider()->value(), 4);
    EXPECT_EQ(indexes.count(), 1);

    SteppedSlider labelled(QStringLiteral("Size"), 1, 5, [](int i) { return QString::number(10 * (i + 1)) + " pt"; });
    labelled.resize(260, 28);
    labelled.show();
    labelled.activateWindow();
    EXPECT_EQ(labelled.slider()->formattedValue(), QStringLiteral("20 pt"));
    type(*labelled.slider(), QStringLiteral("41"));
    QTest::keyClick(labelled.slider()->entryField(), Qt::Key_Return);
    EXPECT_EQ(labelled.index(), 3);

    SteppedSlider single(QStringLiteral("One"), 0, 1);
    single.resize(200, 28);
    single.show();
    QTest::mousePress(single.slider(), Qt::LeftButton, {}, QPoint(150, 14));
    QTest::mouseRelease(single.slider(), Qt::LeftButton, {}, QPoint(150, 14));
    EXPECT_EQ(single.index(), 0);
    runAnimations(0.3);
}

}  // namespace
}  // namespace tavrin
