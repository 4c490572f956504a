#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "Tavrin/DesignSystem/HoverTip/HoverTipAnchor.h"
#include "Tavrin/DesignSystem/HoverTip/HoverTipController.h"
#include "Tavrin/DesignSystem/KitStyle.h"
#include "Tavrin/DesignSystem/Toast.h"
#include "Tavrin/DesignSystem/ZoomPositionPad.h"

namespace tavrin {
namespace {

using testing::enter;
using testing::leave;
using testing::runAnimations;

// A window with two buttons that carry tips, active so that tips may show.
struct TipWindow {
    QWidget window;
    QPushButton* first = new QPushButton(QStringLiteral("One"), &window);
    QPushButton* second = new QPushButton(QStringLiteral("Two"), &window);
    QPushButton* silent = new QPushButton(QStringLiteral("Three"), &window);
    HoverTipAnchor* firstTip;
    HoverTipAnchor* secondTip;

    TipWindow() {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(first);
        column->addWidget(second);
        column->addWidget(silent);
        firstTip = hoverTip(first, QStringLiteral("Record"), QStringLiteral("Ctrl+R"));
        secondTip = hoverTip(second, QStringLiteral("Stop"), std::nullopt, TipEdge::trailing);
        hoverTip(silent, QString());
        window.move(200, 200);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    ~TipWindow() {
        HoverTipController::shared().exit(first);
        HoverTipController::shared().exit(second);
        runAnimations(0.5);
    }
};

TEST(HoverTips, ShowAfterARestAndHideOnLeave) {
    TipWindow w;
    HoverTipController& tips = HoverTipController::shared();
    runAnimations(1);  // well past the grace period of any earlier tip
    enter(w.first);
    EXPECT_TRUE(tips.isPending());
    runAnimations(0.45);
    EXPECT_FALSE(tips.isShowing());
    runAnimations(0.1);
    ASSERT_TRUE(tips.isShowing());
    EXPECT_EQ(tips.content()->shortcut, QStringLiteral("Ctrl+R"));
    // Bottom edge: centred under the control, 6 points below it (the panel carries a 12-point margin).
    const QRect button(w.first->mapToGlobal(QPoint(0, 0)), w.first->size());
    const QRect panel = tips.panel()->geometry();
    EXPECT_NEAR(panel.center().x(), button.center().x(), 1);
    EXPECT_EQ(panel.top() + 12, button.bottom() + 1 + 6);

    // Straight to the next control: its tip at once, beside it on the trailing edge.
    leave(w.first);
    EXPECT_FALSE(tips.isShowing());
    enter(w.second);
    EXPECT_TRUE(tips.isShowing());
    EXPECT_EQ(tips.panel()->geometry().left() + 12, w.second->mapToGlobal(QPoint(0, 0)).x() + w.second->width() + 6);
    leave(w.second);

    // After the grace period the delay applies again; leaving first shows nothing.
    runAnimations(0.45);
    enter(w.first);
    EXPECT_FALSE(tips.isShowing());
    runAnimations(0.3);
    leave(w.first);
    runAnimations(0.5);
    EXPECT_FALSE(tips.isShowing());

    // No title: no tip and no watching of clicks.
    enter(w.silent);
    EXPECT_FALSE(tips.isPending());
    EXPECT_EQ(tips.anchor(), nullptr);
}

TEST(HoverTips, AClickKeepsTheTipAwayUntilThePointerLeaves) {
    TipWindow w;
    HoverTipController& tips = HoverTipController::shared();
    runAnimations(1);
    enter(w.first);
    runAnimations(0.6);
    ASSERT_TRUE(tips.isShowing());
    QTest::mouseClick(w.first, Qt::LeftButton);
    EXPECT_FALSE(tips.isShowing());
    EXPECT_EQ(tips.suppressed(), w.first);
    enter(w.first);
    runAnimations(0.6);
    EXPECT_FALSE(tips.isShowing());
    leave(w.first);
    EXPECT_EQ(tips.suppressed(), nullptr);
    enter(w.first);
    runAnimations(0.6);
    EXPECT_TRUE(tips.isShowing());
    leave(w.first);
}

TEST(HoverTips, AnnouncementsShowForAMoment) {
    TipWindow w;
    HoverTipController& tips = HoverTipController::shared();
    w.firstTip->setAnnouncement(QStringLiteral("Copied"));
    ASSERT_TRUE(tips.isShowing());
    EXPECT_EQ(tips.content()->title, QStringLiteral("Copied"));
    w.firstTip->setAnnouncement(QStringLiteral("Copied"));  // the same text again does nothing
    runAnimations(1.55);
    EXPECT_TRUE(tips.isShowing());
    runAnimations(0.1);
    EXPECT_FALSE(tips.isShowing());
    EXPECT_EQ(tips.anchor(), nullptr);

    // Changing the text of a shown tip lays it out again at once.
    runAnimations(1);
    enter(w.second);
    runAnimations(0.6);
    const int before = tips.panel()->width();
    w.secondTip->setContent({QStringLiteral("Stop recording now"), std::nullopt, TipEdge::trailing});
    EXPECT_GT(tips.panel()->width(), before);
    leave(w.second);
}

TEST(Toast, ShowsReplacesAndDismissesItself) {
    Toast& toast = Toast::shared();
    toast.show({QStringLiteral("checkmark"), QStringLiteral("Link copied"), std::nullopt, false});
    ASSERT_NE(toast.panel(), nullptr);
    EXPECT_TRUE(toast.panel()->isVisible());
    EXPECT_TRUE(toast.isVisible());
    EXPECT_EQ(toast.card()->width(), 380);
    runAnimations(1.5);
    // Settled 8 points under the top of the screen's free area, centred, with the 32-point margin.
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(toast.panel()->y() + 32, free.top() + 8);
    EXPECT_NEAR(toast.panel()->geometry().center().x(), free.center().x(), 1);
    const int oneLine = toast.card()->height();

    runAnimations(2);
    toast.show({QStringLiteral("info.circle"), QStringLiteral("Export finished"),
                QStringLiteral("The movie was saved to the folder you chose, together with its captions and a "
                               "poster frame, and it is ready to share with anyone at all."),
                false});
    EXPECT_GT(toast.card()->height(), oneLine);
    EXPECT_EQ(toast.card()->width(), 380);
    runAnimations(3.5);
    EXPECT_TRUE(toast.isVisible());  // the wait started again with the new notice
    runAnimations(0.6);
    EXPECT_FALSE(toast.isVisible());
    runAnimations(0.6);
    EXPECT_FALSE(toast.panel()->isVisible());
}

TEST(Toast, BusyAndHoveredNoticesStay) {
    Toast& toast = Toast::shared();
    toast.show({QString(), QStringLiteral("Recognizing text…"), std::nullopt, true});
    EXPECT_FALSE(toast.isDismissalPending());
    runAnimations(5);
    EXPECT_TRUE(toast.isVisible());

    toast.show({QStringLiteral("doc.on.doc"), QStringLiteral("3 lines copied"), std::nullopt, false});
    EXPECT_TRUE(toast.isDismissalPending());
    enter(toast.card());
    runAnimations(4.5);
    EXPECT_TRUE(toast.isVisible());
    leave(toast.card());
    runAnimations(3.9);
    EXPECT_TRUE(toast.isVisible());
    runAnimations(0.2);
    EXPECT_FALSE(toast.isVisible());

    toast.show({QStringLiteral("checkmark"), QStringLiteral("Saved"), std::nullopt, false});
    runAnimations(0.5);
    QTest::mouseClick(toast.card(), Qt::LeftButton);
    EXPECT_FALSE(toast.isVisible());
    // Shown again while sliding out: it comes back and stays on screen.
    runAnimations(0.05);
    toast.show({QStringLiteral("checkmark"), QStringLiteral("Saved again"), std::nullopt, false});
    runAnimations(1);
    EXPECT_TRUE(toast.panel()->isVisible());
    toast.dismiss();
    runAnimations(1);
}

TEST(Toast, ReducedMotionOnlyFades) {
    KitStyle::setReduceMotionOverride(true);
    Toast& toast = Toast::shared();
    runAnimations(1);
    toast.show({QStringLiteral("checkmark"), QStringLiteral("Copied"), std::nullopt, false});
    const int settledY = toast.panel()->y();
    EXPECT_EQ(settledY + 32, QGuiApplication::primaryScreen()->availableGeometry().top() + 8);  // no slide in
    toast.dismiss();
    runAnimations(0.1);
    EXPECT_EQ(toast.panel()->y(), settledY);  // no slide out either
    runAnimations(0.5);
    EXPECT_FALSE(toast.panel()->isVisible());
    KitStyle::setReduceMotionOverride(false);
}

TEST(ZoomPositionPad, DragsProposeRelativeTargets) {
    ZoomPositionPad pad;
    pad.setContentSize({1600, 900});
    pad.setTarget({0.5, 0.5});
    pad.resize(160, 90);
    pad.show();
    EXPECT_EQ(pad.pictureRect(), QRectF(0, 0, 160, 90));
    EXPECT_EQ(pad.handleCentre(), QPointF(80, 45));
    QSignalSpy pans(&pad, &ZoomPositionPad::panned);
    QSignalSpy ends(&pad, &ZoomPositionPad::ended);
    // The press is away from the handle: the handle follows the movement, it does not jump.
    QTest::mousePress(&pad, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(&pad, QPoint(28, 20));
    QTest::mouseRelease(&pad, Qt::LeftButton, {}, QPoint(28, 20));
    ASSERT_EQ(pans.count(), 2);
    const Point last = pans.at(1).at(0).value<Point>();
    const Size tolerance = pans.at(1).at(1).value<Size>();
    EXPECT_DOUBLE_EQ(last.x, 0.55);
    EXPECT_DOUBLE_EQ(last.y, 0.5);
    EXPECT_DOUBLE_EQ(tolerance.width, 0.05);
    EXPECT_EQ(ends.count(), 1);

    pans.clear();
    EXPECT_TRUE(pad.perform(QStringLiteral("Move up")));
    EXPECT_DOUBLE_EQ(pans.at(0).at(0).value<Point>().y, 0.45);
    EXPECT_EQ(pans.at(0).at(1).value<Size>(), (Size{0, 0}));
    EXPECT_EQ(ends.count(), 2);

    pad.setPannable(false);
    pans.clear();
    EXPECT_FALSE(pad.perform(QStringLiteral("Center")));
    QTest::mousePress(&pad, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(&pad, QPoint(40, 20));
    QTest::mouseRelease(&pad, Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_EQ(pans.count(), 0);

    // A picture of no size takes no drags at all.
    ZoomPositionPad empty;
    empty.setContentSize({0, 0});
    empty.resize(100, 100);
    empty.show();
    QSignalSpy nothing(&empty, &ZoomPositionPad::panned);
    QSignalSpy noEnd(&empty, &ZoomPositionPad::ended);
    QTest::mousePress(&empty, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(&empty, QPoint(40, 20));
    QTest::mouseRelease(&empty, Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_EQ(nothing.count(), 0);
    EXPECT_EQ(noEnd.count(), 0);
}

}  // namespace
}  // namespace tavrin
