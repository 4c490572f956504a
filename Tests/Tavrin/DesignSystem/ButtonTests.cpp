#include <QFontMetricsF>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "Tavrin/DesignSystem/BundledIconImage.h"
#include "Tavrin/DesignSystem/ChipButton.h"
#include "Tavrin/DesignSystem/GlassActionButton.h"
#include "Tavrin/DesignSystem/HoverTip/HoverTipAnchor.h"
#include "Tavrin/DesignSystem/IconButton.h"
#include "Tavrin/DesignSystem/PressDownButton.h"
#include "TavrinCore/DesignSystem/SystemColors.h"

namespace tavrin {
namespace {

using testing::runAnimations;
using CS = ControlStyle::ChipSize;
using GS = ControlStyle::GlassActionSize;

TEST(ChipButton, SizeComesFromTheLabelAndTheTablePaddingInItsOwnFont) {
    QWidget parent;
    QFont large = parent.font();
    large.setPixelSize(30);
    parent.setFont(large);  // the surroundings' font is cleared for chips
    for (const CS size : {CS::regular, CS::small}) {
        ChipButton chip(QStringLiteral("Export"), size, false, &parent);
        const QFont font = KitStyle::font(size == CS::small ? KitStyle::TextStyle::callout : KitStyle::TextStyle::body);
        EXPECT_EQ(chip.labelFont().pixelSize(), font.pixelSize());
        const QFontMetricsF metrics(font);
        const ButtonMetrics m = ControlStyle::chip(size);
        EXPECT_EQ(chip.sizeHint().width(),
                  int(std::ceil(metrics.horizontalAdvance(QStringLiteral("Export")))) + int(2 * m.horizontalPadding));
        EXPECT_EQ(chip.sizeHint().height(), int(std::ceil(metrics.height())) + int(2 * m.verticalPadding));
    }
}

TEST(ChipButton, FillFollowsHoverPressAndDisabled) {
    QWidget window;
    auto* chip = new ChipButton(QStringLiteral("Chip"), CS::regular, true, &window);
    chip->resize(chip->sizeHint());
    window.show();
    QSignalSpy clicks(chip, &QAbstractButton::clicked);
    const auto accent = [](double alpha) {
        QColor c = Theme::accent();
        c.setAlphaF(float(alpha));
        return c;
    };
    EXPECT_EQ(chip->currentFill(), accent(1));

    QTest::mouseMove(chip, chip->rect().center());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(chip, &enter);
    EXPECT_TRUE(chip->isHovered());
    EXPECT_EQ(chip->currentFill(), accent(0.92));  // hover changes at once

    QTest::mousePress(chip, Qt::LeftButton, {}, chip->rect().center());
    runAnimations(0.2);
    EXPECT_EQ(chip->currentFill(), accent(0.8));  // pressed wins over hovered
    EXPECT_NEAR(chip->pressScale(), 0.97, 1e-9);
    QTest::mouseRelease(chip, Qt::LeftButton, {}, chip->rect().center());
    runAnimations(0.2);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(chip->pressScale(), 1);

    chip->setEnabled(false);
    EXPECT_EQ(chip->currentFill(), accent(1));  // a disabled chip under the pointer keeps its resting fill
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
    EXPECT_EQ(clicks.count(), 1);

    ChipButton plain(QStringLiteral("Plain"), CS::small, false);
    EXPECT_EQ(plain.currentFill(), SystemColors::fill(Appearance::dark, ColorLevel::tertiary));
    EXPECT_EQ(plain.accessibleName(), QStringLiteral("Plain"));
}

TEST(ChipButton, KeyboardFocusAndSpaceClick) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new ChipButton(QStringLiteral("One"));
    auto* second = new ChipButton(QStringLiteral("Two"));
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    QApplication::setActiveWindow(&window);
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_TRUE(second->hasFocus());
    QSignalSpy clicks(second, &QAbstractButton::clicked);
    QTest::keyClick(second, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
}

TEST(GlassActionButton, ShapesPaddingAndFullWidthLabel) {
    GlassActionButton regular(QStringLiteral("Not Now"), false, QColor(), GS::regular);
    GlassActionButton compact(QStringLiteral("Not Now"), true, Theme::accent(), GS::compact);
    regular.resize(regular.sizeHint());
    compact.resize(compact.sizeHint());
    // Compact buttons are capsules: their corners are cut by half the height.
    EXPECT_FALSE(compact.backgroundShape(compact.rect()).contains(QPointF(1, 1)));
    EXPECT_TRUE(compact.backgroundShape(compact.rect()).contains(QPointF(compact.height() / 2.0, 1.5)));
    GlassActionButton plainCompact(QStringLiteral("Not Now"), false, QColor(), GS::compact);
    EXPECT_EQ(regular.sizeHint() - plainCompact.sizeHint(), QSize(2 * (18 - 14), 2 * (10 - 6)));
    EXPECT_EQ(regular.sizeHint().height(), int(std::ceil(QFontMetricsF(regular.labelFont()).height())) + 20);
    EXPECT_EQ(compact.labelFont().weight(), QFont::DemiBold);
    EXPECT_EQ(regular.labelFont().weight(), QFont::Normal);

    QWidget row;
    auto* layout = new QVBoxLayout(&row);
    auto* wide = new GlassActionButton(QStringLiteral("Move"), true, Theme::accent());
    wide->setFillsWidth(true);
    layout->addWidget(wide);
    row.resize(400, 80);
    row.show();
    EXPECT_GT(wide->width(), 300);  // fills the width it is offered
    // Never shortened: a narrow container makes the button wider than it.
    GlassActionButton longOne(QStringLiteral("A rather long label that needs room"), true);
    longOne.setFillsWidth(true);
    EXPECT_GE(longOne.minimumSizeHint().width(), longOne.sizeHint().width());
}

TEST(GlassActionButton, DisabledIgnoresClicks) {
    GlassActionButton button(QStringLiteral("Send"));
    button.resize(button.sizeHint());
    button.show();
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    EXPECT_EQ(clicks.count(), 0);
    button.setEnabled(true);
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    EXPECT_EQ(clicks.count(), 1);
}

TEST(PressDownButton, ActsOnceAtMouseDown) {
    PressDownButton button("play.fill", QStringLiteral("Play"));
    button.resize(40, 28);
    button.show();
    QSignalSpy triggered(&button, &PressDownButton::triggered);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(triggered.count(), 1);  // on press, before release
    QTest::mouseMove(&button, QPoint(30, 20));
    QTest::mouseMove(&button, QPoint(200, 200));  // dragging out neither repeats nor cancels
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_FALSE(button.isPressed());
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(triggered.count(), 2);
    QTest::keyPress(&button, Qt::Key_Space);
    QTest::keyPress(&button, Qt::Key_Space, {}, -1);
    QTest::keyRelease(&button, Qt::Key_Space);
    EXPECT_EQ(triggered.count(), 3);
}

TEST(IconButton, FixedSizeAndAccessibleHint) {
    for (const double size : {9.0, 13.0, 24.0}) {
        IconButton button("gearshape", QStringLiteral("Settings"), std::nullopt, size);
        EXPECT_EQ(button.size(), QSize(28, 28));
        EXPECT_EQ(button.sizeHint(), QSize(28, 28));
    }
    IconButton withShortcut("gearshape", QStringLiteral("Settings"), QStringLiteral("Ctrl+,"));
    EXPECT_EQ(withShortcut.accessibleName(), QStringLiteral("Settings"));
    EXPECT_EQ(withShortcut.accessibleDescription(), QStringLiteral("Settings (Ctrl+,)"));
    ASSERT_NE(withShortcut.tip(), nullptr);
    EXPECT_EQ(withShortcut.tip()->content(),
              (HoverTipContent{QStringLiteral("Settings"), QStringLiteral("Ctrl+,"), TipEdge::bottom}));
    IconButton plain("trash", QStringLiteral("Delete"));
    EXPECT_EQ(plain.accessibleDescription(), QStringLiteral("Delete"));
    plain.show();
    QSignalSpy clicks(&plain, &QAbstractButton::clicked);
    QTest::mouseClick(&plain, Qt::LeftButton, {}, QPoint(2, 2));  // the whole square takes clicks
    EXPECT_EQ(clicks.count(), 1);
}

TEST(BundledIconImage, FallsBackToTheSymbol) {
    BundledIconImage bundled(BundledIcon::modeDisplay, "display", 24);
    EXPECT_TRUE(bundled.showsBundledIcon());
    EXPECT_EQ(bundled.sizeHint(), QSize(24, 24));
    BundledIconImage fallback(std::nullopt, "display", 24);
    EXPECT_FALSE(fallback.showsBundledIcon());
    EXPECT_EQ(fallback.sizeHint().width(), int(KitStyle::font(KitStyle::TextStyle::body).pixelSize()));
}

}  // namespace
}  // namespace tavrin
