#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>

#include "KitTestSupport.h"
#include "Tavrin/DesignSystem/KitStyle.h"
#include "Tavrin/DesignSystem/ToolFan/ToolFanController.h"
#include "Tavrin/DesignSystem/ToolFan/ToolFanView.h"

namespace tavrin {
namespace {

using testing::runAnimations;

// A window with one control carrying a fan of the screenshot choices on the top arc, and a pointer the test moves.
struct FanFixture {
    QWidget window;
    QPushButton* control = new QPushButton(QStringLiteral("Shot"), &window);
    ToolFanController fan;
    QPoint pointer;
    std::vector<QString> picked;

    explicit FanFixture(int count = 4) {
        window.setGeometry(300, 500, 400, 120);
        control->setGeometry(170, 40, 60, 40);
        const char* const ids[] = {"area", "full", "device", "scrolling"};
        toolFan(control, fan, ToolWheelGeometry::Arc::top(), [this, count, ids] {
            std::vector<ToolFanItem> items;
            for (int i = 0; i < count; ++i) {
                const QString id = QString::fromUtf8(ids[i]);
                items.push_back(
                    {id, id, QStringLiteral("Capture ") + id, "display", false, [this, id] { picked.push_back(id); }});
            }
            return items;
        });
        fan.pointer = [this] { return pointer; };
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        pointer = controlCentre();
    }
    ~FanFixture() {
        fan.close();
        runAnimations(0.3);
    }

    QPoint controlCentre() const { return control->mapToGlobal(QPoint(30, 20)); }
    // A global point at a radius and angle about the fan's centre.
    QPoint around(double radius, double angle) const {
        const QPoint origin = fan.panel()->geometry().topLeft();
        const Point p = ToolWheelGeometry::point(ToolFanRules::center, radius, angle);
        return origin + QPoint(int(std::lround(p.x)), int(std::lround(p.y)));
    }
    double petalAngle(int i) const { return ToolWheelGeometry::centerAngle(i, 4, ToolWheelGeometry::Arc::top()); }
    void hover() {
        QEnterEvent event(QPointF(2, 2), QPointF(2, 2), control->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(control, &event);
    }
    void unhover() {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(control, &event);
    }
    // Runs the 60 Hz tracking for the seconds of test time.
    void track(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            runAnimations(1.0 / 60);
            if (fan.isOpen()) {
                fan.track();
            }
        }
    }
};

TEST(ToolFan, OpensAfterAHoverAndCentresInsideTheControl) {
    FanFixture f;
    f.hover();
    runAnimations(0.1);
    EXPECT_FALSE(f.fan.isOpen());
    f.unhover();
    runAnimations(0.2);
    EXPECT_FALSE(f.fan.isOpen());  // left within 0.15 s

    f.hover();
    runAnimations(0.17);
    ASSERT_TRUE(f.fan.isOpen());
    // The top arc: the centre on the control's vertical centre line, 24.32 inside its top edge.
    const QRect control(f.control->mapToGlobal(QPoint(0, 0)), f.control->size());
    const QRect panel = f.fan.panel()->geometry();
    EXPECT_EQ(panel.size(), QSize(560, 560));
    EXPECT_EQ(panel.center().x() + 1, control.center().x() + 1);
    EXPECT_NEAR(panel.top() + 280, control.top() + 24.32, 0.5);
    // The first frame is collapsed over the control, then the fan grows out.
    EXPECT_FALSE(f.fan.state().isExpanded());
    QCoreApplication::processEvents();  // the reveal starts on the next turn
    runAnimations(0.4);
    EXPECT_TRUE(f.fan.state().isExpanded());
    EXPECT_TRUE(f.fan.state().labelsAreVisible());
    EXPECT_TRUE(f.fan.state().bordersAreVisible());
    EXPECT_EQ(f.fan.state().items().size(), 4u);
}

TEST(ToolFan, TracksThePetalUnderThePointerAndPicks) {
    FanFixture f;
    f.fan.open();
    ASSERT_TRUE(f.fan.isOpen());
    runAnimations(0.4);
    for (int i = 0; i < 4; ++i) {
        f.pointer = f.around(84.08, f.petalAngle(i));
        f.track(1.0 / 60);
        EXPECT_EQ(f.fan.state().highlighted(), i);
        EXPECT_FALSE(f.fan.ignoresMouse());
    }
    // The gap between two petals belongs to the petal whose sector holds it.
    f.pointer = f.around(100, M_PI / 2 + 0.015);
    f.track(1.0 / 60);
    EXPECT_EQ(f.fan.state().highlighted(), 1);
    // Inside the inner radius: no petal, clicks pass through, the fan stays open.
    f.pointer = f.around(40, M_PI / 2);
    f.track(0.5);
    EXPECT_EQ(f.fan.state().highlighted(), std::nullopt);
    EXPECT_TRUE(f.fan.ignoresMouse());
    EXPECT_TRUE(f.fan.isOpen());

    // Press and release on the panel over petal 2: the fan closes, then the action runs.
    f.pointer = f.around(84.08, f.petalAngle(2));
    f.track(1.0 / 60);
    QWindow* panel = f.fan.panel()->windowHandle();
    ASSERT_NE(panel, nullptr);
    const QPoint local = f.pointer - f.fan.panel()->geometry().topLeft();
    QTest::mousePress(panel, Qt::LeftButton, {}, local);
    EXPECT_TRUE(f.fan.isOpen());
    QTest::mouseRelease(panel, Qt::LeftButton, {}, local);
    EXPECT_FALSE(f.fan.isOpen());
    EXPECT_EQ(f.picked, (std::vector<QString>{QStringLiteral("device")}));
    runAnimations(0.3);
    EXPECT_FALSE(f.fan.panel()->isVisible());
}

TEST(ToolFan, ClosesOutsideItsRegionAfterAMoment) {
    FanFixture f;
    f.fan.open();
    runAnimations(0.4);
    f.pointer = f.around(153, M_PI / 2);
    f.track(0.5);
    EXPECT_TRUE(f.fan.isOpen());
    f.pointer = f.around(100, M_PI + 0.27);  // 27 points of arc past the start
    f.track(0.5);
    EXPECT_TRUE(f.fan.isOpen());
    f.pointer = f.around(170, M_PI / 2);
    f.track(0.1);
    EXPECT_TRUE(f.fan.isOpen());
    f.pointer = f.around(84.08, f.petalAngle(0));  // back in before 0.12 s
    f.track(0.05);
    f.pointer = f.around(170, M_PI / 2);
    f.track(0.1);
    EXPECT_TRUE(f.fan.isOpen());  // the count started afresh
    f.track(0.05);
    EXPECT_FALSE(f.fan.isOpen());
    EXPECT_FALSE(f.fan.waitsForExit());
    EXPECT_TRUE(f.fan.isClosePending());
    runAnimations(0.25);
    EXPECT_FALSE(f.fan.panel()->isVisible());
}

TEST(ToolFan, EscapeAndOutsideClicksClose) {
    FanFixture f;
    f.fan.open();
    runAnimations(0.4);
    // Escape on the control's window closes the fan and is swallowed; the pointer rests on the control, so
    // hovering does not reopen it until the pointer has left.
    QTest::keyClick(f.window.windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(f.fan.isOpen());
    EXPECT_TRUE(f.fan.waitsForExit());
    f.hover();
    runAnimations(0.3);
    EXPECT_FALSE(f.fan.isOpen());
    f.unhover();
    EXPECT_FALSE(f.fan.waitsForExit());
    f.fan.open();  // an explicit opening still works
    EXPECT_TRUE(f.fan.isOpen());

    // A click on the control's window away from the control closes the fan.
    f.pointer = f.window.mapToGlobal(QPoint(10, 10));
    QTest::mouseClick(f.window.windowHandle(), Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_FALSE(f.fan.isOpen());

    // Hiding the control closes it; an empty item list never opens it.
    runAnimations(0.3);
    f.fan.open();
    ASSERT_TRUE(f.fan.isOpen());
    f.control->hide();
    EXPECT_FALSE(f.fan.isOpen());
    f.control->show();
    f.fan.items = [] { return std::vector<ToolFanItem>{}; };
    f.fan.open();
    EXPECT_FALSE(f.fan.isOpen());
}

TEST(ToolFan, ReopeningWhileClosingTurnsTheFanBack) {
    FanFixture f;
    f.fan.open();
    runAnimations(0.4);
    f.pointer = f.around(170, M_PI / 2);
    f.fan.close();
    runAnimations(0.05);
    EXPECT_TRUE(f.fan.isClosePending());
    EXPECT_TRUE(f.fan.state().isClosing());
    f.fan.open();
    EXPECT_TRUE(f.fan.isOpen());
    EXPECT_FALSE(f.fan.isClosePending());
    runAnimations(0.4);
    EXPECT_TRUE(f.fan.panel()->isVisible());
    EXPECT_TRUE(f.fan.state().isExpanded());
    EXPECT_FALSE(f.fan.state().isClosing());
}

TEST(ToolFan, ReducedMotionSwitchesAtOnce) {
    KitStyle::setReduceMotionOverride(true);
    {
        FanFixture f;
        f.fan.open();
        EXPECT_TRUE(f.fan.state().isExpanded());
        EXPECT_TRUE(f.fan.state().labelsAreVisible());
        EXPECT_TRUE(f.fan.state().bordersAreVisible());
        EXPECT_EQ(f.fan.state().progress(ToolFanState::expanded), 1);
        f.fan.close();
        EXPECT_FALSE(f.fan.isClosePending());
        EXPECT_FALSE(f.fan.panel()->isVisible());
    }
    KitStyle::setReduceMotionOverride(false);
}

TEST(ToolFan, OnePetalTakesTheWholeArc) {
    FanFixture f(1);
    f.fan.open();
    runAnimations(0.4);
    for (const double a : {M_PI - 0.05, M_PI / 2, 0.05}) {
        f.pointer = f.around(100, a);
        f.track(1.0 / 60);
        EXPECT_EQ(f.fan.state().highlighted(), 0) << a;
    }
    // The name tag sits beyond the petals along the petal's direction.
    const QRectF tag = f.fan.view()->nameTagRect();
    EXPECT_NEAR(tag.center().x(), 280, 0.5);
    EXPECT_NEAR(280 - tag.center().y(), 131.92 + tag.height() / 2, 0.5);
}

}  // namespace
}  // namespace tavrin
