#include <QAccessible>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "Tavrin/DesignSystem/ColorPads.h"
#include "Tavrin/DesignSystem/HexTextField.h"
#include "Tavrin/DesignSystem/IconButton.h"
#include "Tavrin/DesignSystem/RecentColorsStore.h"
#include "Tavrin/DesignSystem/ScreenColorSampler.h"
#include "Tavrin/DesignSystem/StudioColorPicker.h"
#include "Tavrin/DesignSystem/SwatchGrid.h"

namespace tavrin {
namespace {

TEST(HexTextField, CommitsCanonicalTextOnReturnFocusLossAndEscape) {
    QWidget window;
    auto* field = new HexTextField(QStringLiteral("#000000"), 76, &window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(field->text(), QStringLiteral("#000000"));
    EXPECT_EQ(field->width(), 76);
    QSignalSpy edits(field, &HexTextField::hexEdited);

    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("ff8800"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->hex(), QStringLiteral("#ff8800"));
    EXPECT_EQ(field->text(), QStringLiteral("#FF8800"));
    ASSERT_EQ(edits.count(), 1);

    field->selectAll();
    QTest::keyClicks(field, QStringLiteral(" #1E9 "));
    other->setFocus();  // leaving the field commits
    EXPECT_EQ(field->hex(), QStringLiteral("#11ee99"));
    EXPECT_EQ(field->text(), QStringLiteral("#11EE99"));

    for (const char* rejected : {"#ff88", "#ff880080", "##ff8800", ""}) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::fromUtf8(rejected));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(field->hex(), QStringLiteral("#11ee99")) << rejected;
        EXPECT_EQ(field->text(), QStringLiteral("#11EE99")) << rejected;
    }

    // While typing, a new bound colour does not overwrite the draft; Escape restores and commits the short form.
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("12"));
    field->setHex(QStringLiteral("#f80"));
    EXPECT_EQ(field->text(), QStringLiteral("12"));
    edits.clear();
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(field->hex(), QStringLiteral("#ff8800"));
    EXPECT_EQ(field->text(), QStringLiteral("#FF8800"));
    EXPECT_EQ(edits.count(), 1);

    // The bound colour already, in another case: nothing is written.
    field->setHex(QStringLiteral("#FF8800"));
    edits.clear();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("#ff8800"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(edits.count(), 0);
    EXPECT_EQ(field->hex(), QStringLiteral("#FF8800"));
}

TEST(ColorPads, PressesAndDragsPickAtOnceAndClamp) {
    SaturationBrightnessPad pad(HSBColor(0.3, 1, 1));
    pad.resize(216, 166);  // a 200 × 150 pad in its 8-point margin
    pad.show();
    EXPECT_EQ(pad.padRect(), QRectF(8, 8, 200, 150));
    QSignalSpy padEdits(&pad, &SaturationBrightnessPad::colorEdited);
    QTest::mousePress(&pad, Qt::LeftButton, {}, QPoint(108, 83));
    EXPECT_EQ(pad.color(), HSBColor(0.3, 0.5, 0.5));
    QTest::mouseMove(&pad, QPoint(-40, 400));
    EXPECT_EQ(pad.color(), HSBColor(0.3, 0, 0));  // the nearest edge, hue kept
    QTest::mouseRelease(&pad, Qt::LeftButton, {}, QPoint(-40, 400));
    EXPECT_EQ(padEdits.count(), 2);

    HueBar bar(HSBColor(0, 0.5, 0.5), 14);
    bar.resize(200, 14);
    bar.show();
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(100, 7));
    EXPECT_DOUBLE_EQ(bar.color().hue, 0.5);
    QTest::mouseMove(&bar, QPoint(260, 7));
    EXPECT_DOUBLE_EQ(bar.color().hue, 0.9999);
    QTest::mouseMove(&bar, QPoint(-10, 7));
    EXPECT_DOUBLE_EQ(bar.color().hue, 0);
    EXPECT_EQ(bar.color().saturation, 0.5);
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(-10, 7));
}

TEST(SwatchGrid, LaysOutRowsAndSelects) {
    int selected = -1;
    SwatchGrid::Items items;
    items.count = 9;
    items.fill = [](int) { return QBrush(Qt::red); };
    items.label = [](int i) { return QString::number(i); };
    items.isSelected = [](int i) { return i == 3; };
    items.select = [&selected](int i) { selected = i; };
    SwatchGrid grid(items, 8, 6, 5);
    grid.resize(232, grid.heightForWidth(232));
    grid.show();
    // 8 columns in 232 - 8 = 224 points with 7 gaps of 6: cells of 22.75.
    EXPECT_DOUBLE_EQ(grid.cellRect(0).width(), 22.75);
    EXPECT_EQ(grid.cellRect(8).left(), grid.cellRect(0).left());
    EXPECT_GT(grid.cellRect(8).top(), grid.cellRect(7).bottom());
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.cellRect(8).center().toPoint());
    EXPECT_EQ(selected, 8);
}

TEST(StudioColorPicker, KeepsTextAndHueInStep) {
    RecentColorsStore::shared().setStored(QString());
    StudioColorPicker picker(QStringLiteral("#ffffff"));
    picker.resize(260, 320);
    picker.show();
    EXPECT_FALSE(picker.recentSection()->isVisible());
    QSignalSpy writes(&picker, &StudioColorPicker::hexChanged);

    // A hue dragged on white changes no text, and the bar keeps the dragged hue.
    QTest::mousePress(picker.hueBar(), Qt::LeftButton, {}, QPoint(picker.hueBar()->width() / 2, 7));
    QTest::mouseRelease(picker.hueBar(), Qt::LeftButton, {}, QPoint(picker.hueBar()->width() / 2, 7));
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(picker.hex(), QStringLiteral("#ffffff"));
    EXPECT_NEAR(picker.hsb().hue, 0.5, 0.01);
    EXPECT_NEAR(picker.hueBar()->color().hue, 0.5, 0.01);

    // A drag on the pad writes lower-case canonical text.
    QTest::mousePress(picker.pad(), Qt::LeftButton, {}, QPoint(picker.pad()->width(), 0));
    QTest::mouseRelease(picker.pad(), Qt::LeftButton, {}, QPoint(picker.pad()->width(), 0));
    ASSERT_EQ(writes.count(), 1);
    EXPECT_EQ(picker.hex(), QString::fromStdString(picker.hsb().hex()));
    EXPECT_EQ(picker.hex(), picker.hex().toLower());

    // The host's short form is rewritten once the state changes; the same colour again leaves the text alone.
    picker.setHex(QStringLiteral("#ABC"));
    EXPECT_EQ(picker.hex(), QStringLiteral("#aabbcc"));
    EXPECT_EQ(picker.hexField()->text(), QStringLiteral("#AABBCC"));
    picker.setHex(QStringLiteral("#ABC"));
    EXPECT_EQ(picker.hex(), QStringLiteral("#ABC"));
    picker.setHex(QStringLiteral("#ff880080"));
    EXPECT_EQ(picker.hex(), QStringLiteral("#000000"));

    RecentColorsStore::shared().setStored(QStringLiteral("#ff0000,#00ff00"));
    picker.setHex(QStringLiteral("#FF0000"));
    EXPECT_TRUE(picker.recentSection()->isVisible());
    SwatchGrid* grid = picker.recentGrid();
    ASSERT_EQ(grid->count(), 2);
    testing::runAnimations(0.6);
    EXPECT_NEAR(grid->ringProgress(0), 1, 0.01);  // the bound #FF0000 is the first entry
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(1).center().toPoint());
    EXPECT_EQ(picker.hex(), QStringLiteral("#00ff00"));
    EXPECT_NEAR(picker.hsb().hue, 1.0 / 3, 1e-12);
    // The ring moves to the chosen swatch.
    testing::runAnimations(0.6);
    EXPECT_NEAR(grid->ringProgress(0), 0, 0.01);
    EXPECT_NEAR(grid->ringProgress(1), 1, 0.01);
    RecentColorsStore::shared().setStored(QStringLiteral(",,"));
    EXPECT_FALSE(picker.recentSection()->isVisible());
}

TEST(RecentColorsStore, PersistsUnderItsKey) {
    RecentColorsStore::shared().setStored(QStringLiteral("#1e90ff,#ff8800,#000000"));
    RecentColorsStore::shared().add(QStringLiteral("#FF8800"));
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tavrin"),
                             QStringLiteral("Tavrin"));
    EXPECT_EQ(settings.value(QStringLiteral("recentColors")).toString(), QStringLiteral("#ff8800,#1e90ff,#000000"));
    RecentColorsStore::shared().setStored(QString());
}

TEST(ScreenColorSampler, ClickPicksThePixelAndEscapeCancels) {
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    image.setPixelColor(150, 60, QColor(255, 136, 0));
    std::optional<std::optional<QString>> result;
    ScreenColorSampler::sampleFrom({{QRect(0, 0, 200, 100), image}},
                                   [&result](std::optional<QString> hex) { result = hex; });
    ASSERT_EQ(ScreenColorSampler::overlays().size(), 1u);
    QWidget* overlay = ScreenColorSampler::overlays().front();
    QTest::mouseMove(overlay, QPoint(150, 60));
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(150, 60));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringLiteral("#ff8800"));
    EXPECT_FALSE(ScreenColorSampler::isSampling());

    result.reset();
    ScreenColorSampler::sampleFrom({{QRect(0, 0, 200, 100), image}},
                                   [&result](std::optional<QString> hex) { result = hex; });
    QTest::keyClick(ScreenColorSampler::overlays().front(), Qt::Key_Escape);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, std::nullopt);
    // A capture at twice the pixels reads the device pixel under the point.
    QImage dense(400, 200, QImage::Format_RGB32);
    dense.fill(Qt::black);
    dense.setPixelColor(300, 120, QColor(0, 0, 255));
    EXPECT_EQ(ScreenColorSampler::colorAt({QRect(100, 0, 200, 100), dense}, QPoint(250, 60)),
              QStringLiteral("#0000ff"));
    EXPECT_EQ(ScreenColorSampler::colorAt({QRect(100, 0, 200, 100), dense}, QPoint(50, 60)), std::nullopt);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(StudioColorPicker, EyedropperWritesTheSampledColour) {
    StudioColorPicker picker(QStringLiteral("#000000"));
    picker.show();
    // The button captures every screen and lays an overlay on each; cancelling writes nothing.
    picker.eyedropper()->click();
    ASSERT_TRUE(ScreenColorSampler::isSampling());
    QWidget* overlay = ScreenColorSampler::overlays().front();
    QTest::keyClick(overlay, Qt::Key_Escape);
    EXPECT_EQ(picker.hex(), QStringLiteral("#000000"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ColorPads, AssistiveTechnologiesSeeSliders) {
    HueBar bar(HSBColor(0.2, 0.5, 0.5), 14);
    QAccessibleInterface* hue = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_NE(hue, nullptr);
    EXPECT_EQ(hue->role(), QAccessible::Slider);
    EXPECT_EQ(hue->text(QAccessible::Name), QStringLiteral("Hue"));
    hue->valueInterface()->setCurrentValue(1.0);  // no cap at 0.9999 here
    EXPECT_EQ(bar.color().hue, 1);

    SaturationBrightnessPad pad(HSBColor(0.2, 0.5, 0.5));
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(&pad);
    ASSERT_EQ(group->childCount(), 2);
    EXPECT_EQ(group->child(0)->text(QAccessible::Name), QStringLiteral("Saturation"));
    EXPECT_EQ(group->child(1)->text(QAccessible::Name), QStringLiteral("Brightness"));
    group->child(1)->valueInterface()->setCurrentValue(0.25);
    EXPECT_EQ(pad.color(), HSBColor(0.2, 0.5, 0.25));
}

}  // namespace
}  // namespace tavrin
