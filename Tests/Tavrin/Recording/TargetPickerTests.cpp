#include <QKeyEvent>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include "RecordingEnvironment.h"
#include "Support/SyntheticInput.h"
#include "Tavrin/Capture/CaptureSources.h"
#include "Tavrin/Recording/AreaPickerView.h"
#include "Tavrin/Recording/AreaSizePanel.h"
#include "Tavrin/Recording/PickerOverlayView.h"
#include "Tavrin/Recording/TargetPicker.h"
#include "TavrinCore/Picker/PickerOverlayRules.h"

namespace tavrin {
namespace {

using testing::RecordingEnvironment;
using testing::waitWithEvents;
namespace Pointer = testing::SyntheticInput;

PickerOverlayView* overlayOn(TargetPicker& picker, std::uint32_t displayID) {
    for (const auto& panel : picker.overlays().panels()) {
        auto* view = qobject_cast<PickerOverlayView*>(panel->hostView());
        if (view != nullptr && view->displayID() == displayID) {
            return view;
        }
    }
    return nullptr;
}

// A pointer drag on the X server, in steps, as a person makes one.
void drag(X11Connection& x, QPoint from, QPoint to) {
    Pointer::moveTo(x, from.x(), from.y());
    QCoreApplication::processEvents();
    Pointer::press(x);
    QCoreApplication::processEvents();
    for (int step = 1; step <= 8; ++step) {
        Pointer::moveTo(x, from.x() + (to.x() - from.x()) * step / 8, from.y() + (to.y() - from.y()) * step / 8);
        QTest::qWait(15);
    }
    Pointer::release(x);
    QTest::qWait(50);
}

TEST(CaptureSources, ListsTheDesktopsDisplaysWindowsAndMicrophones) {
    auto* desktop = RecordingEnvironment::desktop();
    ASSERT_NE(desktop, nullptr);
    // Two monitors in the server's order, with display ids 1 and 2.
    ASSERT_TRUE(waitWithEvents([] { return QGuiApplication::screens().size() == 2; }));
    const auto screens = ScreenSpace::screens();
    std::vector<std::pair<std::uint32_t, Rect>> displays;
    for (QScreen* screen : screens) {
        displays.push_back({ScreenSpace::displayID(screen), ScreenSpace::globalFrame(screen)});
    }
    std::sort(displays.begin(), displays.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::vector<std::pair<std::uint32_t, Rect>> expected = {{1, Rect(0, 0, 1920, 1080)},
                                                                  {2, Rect(1920, 0, 1280, 1080)}};
    EXPECT_EQ(displays, expected);
    EXPECT_EQ(ScreenSpace::screen(7), nullptr);

    // Two windows of another process, the front one listed first; a tiny one and our own panel are not.
    testing::IndexWindow back(*desktop, 100, 100, 500, 400, "BackApp", desktop->windowManagerPID());
    testing::IndexWindow front(*desktop, 300, 200, 500, 400, "FrontApp", desktop->windowManagerPID());
    testing::IndexWindow tiny(*desktop, 900, 100, 39, 200, "TinyApp", desktop->windowManagerPID());
    for (auto* w : {&back, &front, &tiny}) {
        w->show(1);
        ASSERT_TRUE(w->waitPlaced());
    }
    front.raise();
    // An ordinary window of ours (floating panels are never listed).
    QWidget own;
    own.setGeometry(1000, 600, 300, 200);
    own.show();
    std::vector<CapturableWindow> windows;
    ASSERT_TRUE(waitWithEvents([&] {
        windows = CapturableWindows::onScreen(false);
        return windows.size() >= 2 && windows[0].id == front.id();
    })) << windows.size();
    EXPECT_EQ(windows[0].appName, "FrontApp");
    EXPECT_EQ(windows[0].frame, Rect(300, 200, 500, 400));
    EXPECT_EQ(windows[1].id, back.id());
    for (const CapturableWindow& w : windows) {
        EXPECT_NE(w.id, tiny.id());
        EXPECT_NE(w.pid, ::getpid());
    }
    // Our own windows only when asked for.
    ASSERT_TRUE(waitWithEvents([&] {
        const auto all = CapturableWindows::onScreen(true);
        return std::any_of(all.begin(), all.end(), [](const CapturableWindow& w) { return w.pid == ::getpid(); });
    }));

    // The sound server's silent source is a microphone; the monitor of its sink is not.
    if (RecordingEnvironment::pulse() != nullptr) {
        const std::vector<CaptureDeviceInfo> microphones = CaptureDevices::microphones();
        ASSERT_FALSE(microphones.empty());
        EXPECT_TRUE(std::any_of(microphones.begin(), microphones.end(),
                                [](const CaptureDeviceInfo& d) { return d.uniqueID == "quiet"; }));
        for (const CaptureDeviceInfo& d : microphones) {
            EXPECT_EQ(d.uniqueID.find(".monitor"), std::string::npos) << d.uniqueID;
        }
    }
    // Cameras are whatever V4L2 shows; each names its device node.
    for (const CaptureDeviceInfo& camera : CaptureDevices::cameras()) {
        EXPECT_EQ(camera.uniqueID.rfind("/dev/video", 0), 0u);
    }
}

TEST(ScreenOverlays, CoverEachScreenAndTurnEscapeIntoCancel) {
    ScreenOverlays overlays;
    int cancels = 0;
    std::vector<int> keys;
    Pointer::moveTo(RecordingEnvironment::desktop()->connection(), 2400, 500);
    for (int round = 0; round < 2; ++round) {
        overlays.show(
            25, true, [&] { ++cancels; },
            [&](QKeyEvent* event) {
                keys.push_back(event->key());
                return true;
            },
            [](QScreen*) { return new QWidget; });
    }
    ASSERT_EQ(overlays.panels().size(), 2u);
    EXPECT_EQ(overlays.windowIDs().size(), 2u);
    std::vector<QRect> frames;
    for (const auto& panel : overlays.panels()) {
        frames.push_back(panel->geometry());
    }
    std::sort(frames.begin(), frames.end(), [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
    EXPECT_EQ(frames[0], QRect(0, 0, 1920, 1080));
    EXPECT_EQ(frames[1], QRect(1920, 0, 1280, 1080));
    FloatingPanel* side = nullptr;
    for (const auto& panel : overlays.panels()) {
        if (panel->geometry().x() == 1920) {
            side = panel.get();
        }
    }
    ASSERT_NE(side, nullptr);
    QTest::keyClick(side, Qt::Key_Escape);
    QTest::keyClick(side, Qt::Key_Space);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(keys, std::vector<int>{Qt::Key_Space});
    overlays.hide();
    EXPECT_TRUE(overlays.windowIDs().empty());
}

TEST(TargetPicker, HoveringAWindowHighlightsExactlyItsFrame) {
    auto* desktop = RecordingEnvironment::desktop();
    testing::IndexWindow target(*desktop, 400, 300, 600, 400, "PickedApp", desktop->windowManagerPID());
    target.show(2);
    ASSERT_TRUE(target.waitPlaced());
    target.raise();
    int controlsBuilt = 0;
    TargetPicker picker({}, [&](const PickerChoice& choice, QWidget* parent) -> QWidget* {
        EXPECT_EQ(choice.kind, PickerChoice::Kind::window);
        ++controlsBuilt;
        auto* controls = new QWidget(parent);
        controls->setFixedSize(120, 32);
        return controls;
    });
    Pointer::moveTo(desktop->connection(), 50, 1000);
    picker.setMode(PickerMode::window);
    ASSERT_EQ(picker.overlays().panels().size(), 2u);
    EXPECT_TRUE(picker.isRefreshingWindows());
    PickerOverlayView* overlay = overlayOn(picker, 1);
    ASSERT_NE(overlay, nullptr);
    for (const auto& panel : picker.overlays().panels()) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }
    QTest::qWait(100);

    Pointer::moveTo(desktop->connection(), 700, 500);
    ASSERT_TRUE(waitWithEvents([&] { return picker.model().hoveredWindowID() == target.id(); }));
    const auto shown = PickerOverlayRules::shownWindows(picker.model(), overlay->screenFrame());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].window.frame, Rect(400, 300, 600, 400));
    EXPECT_FALSE(shown[0].outlineOnly);
    EXPECT_GE(controlsBuilt, 1);
    // The border lies on the frame: lit just inside the edge, clear just outside it.
    const QImage picture = overlay->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_GT(qAlpha(picture.pixel(400, 500)), 150);
    EXPECT_EQ(qAlpha(picture.pixel(396, 500)), 0);
    EXPECT_GT(qAlpha(picture.pixel(700, 300)), 150);
    EXPECT_EQ(qAlpha(picture.pixel(700, 296)), 0);
    // The side screen shows nothing of a window that is not on it.
    EXPECT_TRUE(PickerOverlayRules::shownWindows(picker.model(), overlayOn(picker, 2)->screenFrame()).empty());

    // Over the desktop nothing is hovered and a click does nothing.
    Pointer::moveTo(desktop->connection(), 1500, 1000);
    ASSERT_TRUE(waitWithEvents([&] { return !picker.model().hoveredWindowID().has_value(); }));
    // A click on the window selects it.
    Pointer::moveTo(desktop->connection(), 700, 500);
    ASSERT_TRUE(waitWithEvents([&] { return picker.model().hoveredWindowID() == target.id(); }));
    Pointer::press(desktop->connection());
    Pointer::release(desktop->connection());
    EXPECT_TRUE(waitWithEvents([&] { return picker.model().selectedWindowID() == target.id(); }));

    picker.setMode(std::nullopt);
    EXPECT_TRUE(picker.overlays().panels().empty());
    EXPECT_FALSE(picker.isRefreshingWindows());
    EXPECT_FALSE(picker.model().commandHeld());
}

TEST(TargetPicker, FollowsWindowsThatAppearMoveAndCloseWhileItIsOpen) {
    auto* desktop = RecordingEnvironment::desktop();
    TargetPicker picker({}, {});
    Pointer::moveTo(desktop->connection(), 50, 1000);
    picker.setMode(PickerMode::window);
    ASSERT_TRUE(picker.isRefreshingWindows());
    const auto frameOf = [&](std::uint32_t id) -> std::optional<Rect> {
        for (const CapturableWindow& window : picker.model().windows()) {
            if (window.id == id) {
                return window.frame;
            }
        }
        return std::nullopt;
    };
    std::uint32_t id = 0;
    {
        testing::IndexWindow late(*desktop, 300, 200, 400, 300, "LateApp", desktop->windowManagerPID());
        late.show(1);
        ASSERT_TRUE(late.waitPlaced());
        id = late.id();
        EXPECT_TRUE(waitWithEvents([&] { return frameOf(id) == Rect(300, 200, 400, 300); }));
        xcb_connection_t* c = desktop->connection().get();
        const std::uint32_t moved[] = {350, 260};
        xcb_configure_window(c, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, moved);
        xcb_flush(c);
        EXPECT_TRUE(waitWithEvents([&] { return frameOf(id) == Rect(350, 260, 400, 300); }));
        const std::string title = "Renamed";
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, desktop->connection().atom("_NET_WM_NAME"),
                            desktop->connection().atom("UTF8_STRING"), 8, static_cast<std::uint32_t>(title.size()),
                            title.data());
        xcb_flush(c);
        EXPECT_TRUE(waitWithEvents([&] {
            for (const CapturableWindow& window : picker.model().windows()) {
                if (window.id == id) {
                    return window.title == title;
                }
            }
            return false;
        }));
    }
    EXPECT_TRUE(waitWithEvents([&] { return !frameOf(id).has_value(); }));
    picker.setMode(std::nullopt);
    EXPECT_FALSE(picker.isRefreshingWindows());
}

TEST(TargetPicker, DisplayModeHighlightsTheHoveredDisplayAndCommitsAtOnceWhenAsked) {
    auto* desktop = RecordingEnvironment::desktop();
    PickerOptions options;
    options.commit = PickerCommit::immediate;
    TargetPicker picker(options, {});
    std::vector<CaptureTarget> commits;
    picker.onCommit = [&](const CaptureTarget& target) { commits.push_back(target); };
    Pointer::moveTo(desktop->connection(), 100, 100);
    picker.setMode(PickerMode::display);
    for (const auto& panel : picker.overlays().panels()) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }
    QTest::qWait(100);
    // Two screens: nothing preselected.
    EXPECT_EQ(picker.model().selectedDisplayID(), std::nullopt);
    Pointer::moveTo(desktop->connection(), 2500, 600);
    ASSERT_TRUE(waitWithEvents([&] { return picker.model().hoveredDisplayID() == 2u; }));
    Pointer::press(desktop->connection());
    Pointer::release(desktop->connection());
    ASSERT_TRUE(waitWithEvents([&] { return !commits.empty(); }));
    EXPECT_EQ(commits.front(), CaptureTarget::display(2));
    picker.setMode(std::nullopt);
}

TEST(TargetPicker, AreaDragGivesTheRectangleAndTheSizePanelsValues) {
    auto* desktop = RecordingEnvironment::desktop();
    AreaSizePanel* panel = nullptr;
    TargetPicker* pickerRef = nullptr;
    TargetPicker picker({}, [&](const PickerChoice& choice, QWidget* parent) -> QWidget* {
        EXPECT_EQ(choice.kind, PickerChoice::Kind::area);
        panel = new AreaSizePanel(*pickerRef, {}, {}, parent);
        return panel;
    });
    pickerRef = &picker;
    Pointer::moveTo(desktop->connection(), 960, 540);
    picker.setMode(PickerMode::area);
    ASSERT_TRUE(waitWithEvents([&] { return overlayOn(picker, 1) != nullptr && overlayOn(picker, 1)->isVisible(); }));
    QTest::qWait(100);

    // From 6 points off the left edge: the start snaps onto it.
    drag(desktop->connection(), {6, 200}, {406, 500});
    ASSERT_TRUE(waitWithEvents([&] { return picker.model().area().has_value() && !picker.model().isDrawingArea(); }));
    EXPECT_EQ(picker.model().area(), Rect(0, 200, 406, 300));
    EXPECT_EQ(picker.model().areaDisplayID(), 1u);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->widthField()->text(), QStringLiteral("406"));
    EXPECT_EQ(panel->heightField()->text(), QStringLiteral("300"));
    EXPECT_EQ(panel->xField()->text(), QStringLiteral("0"));
    EXPECT_EQ(panel->yField()->text(), QStringLiteral("200"));

    // Moving it by its inside keeps its size; it stops at the screen's top.
    drag(desktop->connection(), {200, 350}, {300, 100});
    ASSERT_TRUE(waitWithEvents([&] { return picker.model().area() == Rect(100, 0, 406, 300); }))
        << picker.model().area()->x() << "," << picker.model().area()->y();

    // Typing a width and Return resizes it around its centre.
    panel->widthField()->setFocus();
    panel->widthField()->setText(QStringLiteral("200"));
    QTest::keyClick(panel->widthField(), Qt::Key_Return);
    EXPECT_EQ(picker.model().area(), Rect(203, 0, 200, 300));
    EXPECT_FALSE(panel->widthField()->hasFocus());
    // Unreadable text commits nothing.
    panel->xField()->setText(QStringLiteral("abc"));
    QTest::keyClick(panel->xField(), Qt::Key_Return);
    EXPECT_EQ(picker.model().area(), Rect(203, 0, 200, 300));

    // A new area on the side screen: global coordinates, and positions relative to that display.
    drag(desktop->connection(), {2100, 300}, {2500, 600});
    ASSERT_TRUE(
        waitWithEvents([&] { return picker.model().areaDisplayID() == 2u && !picker.model().isDrawingArea(); }));
    EXPECT_EQ(picker.model().area(), Rect(2100, 300, 400, 300));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->xField()->text(), QStringLiteral("180"));

    // Space trades area for window mode on the key overlay, and a mode change drops the area.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(picker.overlays().panels().front().get(), &space);
    EXPECT_EQ(picker.model().mode(), PickerMode::window);
    EXPECT_EQ(picker.model().area(), std::nullopt);
    picker.setMode(std::nullopt);
}

TEST(TargetPicker, EscapeOnAnOverlayCancels) {
    int cancels = 0;
    TargetPicker picker({}, {});
    picker.onCancel = [&] { ++cancels; };
    picker.setMode(PickerMode::area);
    QTest::keyClick(picker.overlays().panels().back().get(), Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    // The picker never hides itself.
    EXPECT_EQ(picker.overlays().panels().size(), 2u);
    picker.setMode(std::nullopt);
}

}  // namespace
}  // namespace tavrin
