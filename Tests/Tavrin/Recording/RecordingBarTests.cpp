#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "RecordingEnvironment.h"
#include "Tavrin/Recording/BarButtons.h"
#include "Tavrin/Recording/CaptureCountdown.h"
#include "Tavrin/Recording/MicrophoneLevelMonitor.h"
#include "Tavrin/Recording/PickerOverlayView.h"
#include "Tavrin/Recording/RecordingBarView.h"
#include "Tavrin/Recording/TargetPicker.h"

namespace tavrin {
namespace {

using testing::waitWithEvents;
using Mode = RecordingBarModel::Mode;

TEST(RecordingBar, ShowsItsControlsFromTheModelAndReportsRequests) {
    CaptureCountdown countdown;
    RecordingBarModel model(countdown);
    model.displaysMenuEntries = [] {
        return std::vector<MenuEntry>{MenuEntry::item(QStringLiteral("Main"), [] {}),
                                      MenuEntry::item(QStringLiteral("Side"), [] {})};
    };
    auto panel = RecordingBarPanel::make(model);
    auto* glass = qobject_cast<RecordingBarGlass*>(panel->hostView()->findChild<RecordingBarGlass*>());
    ASSERT_NE(glass, nullptr);
    RecordingBarView* bar = glass->bar();
    RecordingBarPanel::layout(*panel, nullptr, false);
    panel->orderFrontRegardless();
    model.setBarRevealed(true);
    ASSERT_TRUE(waitWithEvents([&] { return panel->isVisible() && bar->isVisible(); }));
    EXPECT_EQ(panel->level(), 26);
    EXPECT_EQ(panel->glassMargin(), 20);
    // Centred on the main screen, the glass's bottom 56 points above the screen's bottom.
    EXPECT_EQ(panel->glassFrame().bottom() + 1, 1080 - 56);
    EXPECT_NEAR(panel->geometry().center().x(), 960, 1);
    EXPECT_EQ(bar->height(), 60);

    // Nothing chosen: no highlight, the devices' wording for none.
    EXPECT_TRUE(bar->modeGroup()->highlight().isEmpty());
    EXPECT_EQ(bar->cameraControl()->title(), QStringLiteral("No camera"));
    EXPECT_EQ(bar->microphoneControl()->title(), QStringLiteral("No microphone"));
    EXPECT_EQ(bar->cameraControl()->shownSymbol(), "video.slash");

    QSignalSpy toggled(&model, &RecordingBarModel::modeToggled);
    QTest::mouseClick(bar->modeButton(Mode::window), Qt::LeftButton);
    ASSERT_EQ(toggled.size(), 1);
    EXPECT_EQ(toggled[0][0].value<Mode>(), Mode::window);
    model.setMode(Mode::window);
    EXPECT_TRUE(bar->modeButton(Mode::window)->isActive());
    EXPECT_FALSE(bar->modeButton(Mode::display)->isActive());
    EXPECT_FALSE(bar->screenshotButton()->isActive());
    EXPECT_EQ(bar->modeGroup()->highlight(), QRectF(bar->modeButton(Mode::window)->geometry()));
    EXPECT_TRUE(bar->modeButton(Mode::display)->hasContextMenu());
    EXPECT_EQ(bar->modeButton(Mode::display)->menuEntries().size(), 2u);
    EXPECT_FALSE(bar->modeButton(Mode::area)->hasContextMenu());
    EXPECT_FALSE(bar->screenshotButton()->hasContextMenu());

    // Devices and their access.
    model.setMicrophoneName(QStringLiteral("A microphone with a rather long name that does not fit"));
    model.setMicrophoneAccess(InputAccess::ready);
    model.setCameraName(QStringLiteral("Desk camera"));
    model.setCameraAccess(InputAccess::denied);
    EXPECT_TRUE(bar->microphoneControl()->elidedTitle().endsWith(QChar(0x2026)));
    EXPECT_EQ(bar->microphoneControl()->height(), 40);
    EXPECT_TRUE(bar->microphoneControl()->showsMeter());
    EXPECT_EQ(bar->microphoneControl()->meterFillWidth(), 3);  // at least 3 even at level 0
    model.setMicLevel(0.5);
    EXPECT_EQ(bar->microphoneControl()->meterFillWidth(), (136 - 28) * 0.5);
    EXPECT_FALSE(bar->cameraControl()->showsMeter());
    EXPECT_TRUE(bar->cameraControl()->showsBadge());
    model.setCameraAccess(InputAccess::needsAccess);
    EXPECT_TRUE(bar->cameraControl()->showsAllowPill());
    EXPECT_EQ(bar->cameraControl()->tipText(), QStringLiteral("Allow camera access"));

    // Requests.
    QSignalSpy camera(&model, &RecordingBarModel::cameraMenuRequested);
    QSignalSpy dismiss(&model, &RecordingBarModel::dismissStepRequested);
    QTest::mouseClick(bar->cameraControl(), Qt::LeftButton);
    QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
    EXPECT_EQ(camera.size(), 1);
    EXPECT_EQ(dismiss.size(), 1);
    QTest::mouseClick(bar->recentProjectsButton(), Qt::LeftButton);
    EXPECT_TRUE(model.showRecentProjects());
    EXPECT_TRUE(bar->recentProjectsButton()->isActive());
    EXPECT_EQ(bar->recentProjectsButton()->symbol(), "folder.fill");
    // The controls' frames for the menus.
    ASSERT_EQ(model.barMenuAnchors().count(RecordingBarModel::BarMenu::options), 1u);
    EXPECT_EQ(model.barMenuAnchors().at(RecordingBarModel::BarMenu::options).size(), bar->optionsButton()->size());

    // The countdown row replaces the controls and widens the bar around its centre.
    QSignalSpy relayout(&model, &RecordingBarModel::layoutRequested);
    const int idleWidth = bar->width();
    model.setPhase(RecordingBarModel::Phase::countdown);
    EXPECT_FALSE(bar->modeGroup()->isVisible());
    EXPECT_TRUE(bar->countdownContent()->isVisible());
    EXPECT_NE(bar->width(), idleWidth);
    EXPECT_GE(relayout.size(), 1);
    QSignalSpy now(&model, &RecordingBarModel::recordNowRequested);
    QTest::mouseClick(bar->countdownContent()->recordNowButton(), Qt::LeftButton);
    EXPECT_EQ(now.size(), 1);
    model.setPhase(RecordingBarModel::Phase::idle);
    EXPECT_TRUE(bar->modeGroup()->isVisible());
}

TEST(RecordingBar, ButtonStyleFollowsPressHoverAndActive) {
    BarSymbolButton button("folder", 17, 1);
    button.show();
    EXPECT_EQ(button.fillOpacity(), 0);
    button.setActive(true);
    EXPECT_EQ(button.fillOpacity(), 0.12);
    button.setDown(true);
    EXPECT_EQ(button.fillOpacity(), 0.48);
    // A circle is hit anywhere in the rounded rectangle of radius 12 over the label, corners aside.
    button.setDown(false);
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(3, 20));
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_EQ(clicked.size(), 1);
}

TEST(RecordingBar, MenuEntriesBuildAsDescribed) {
    int ran = 0;
    const std::vector<MenuEntry> entries = {
        MenuEntry::item(
            QStringLiteral("On"), [&] { ++ran; }, true),
        MenuEntry::item(QStringLiteral("No action"), {}, false, true),
        MenuEntry::header(QStringLiteral("Group")),
        MenuEntry::submenu(
            QStringLiteral("More"),
            {MenuEntry::submenu(QStringLiteral("Deeper"), {MenuEntry::item(QStringLiteral("Leaf"), [&] { ++ran; })})},
            true, true),
        MenuEntry::separator(),
    };
    const auto menu = PopupMenu::build(entries);
    const auto actions = menu->actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_TRUE(actions[0]->isChecked());
    EXPECT_TRUE(actions[0]->isEnabled());
    EXPECT_FALSE(actions[1]->isEnabled());  // enabled, but without an action
    EXPECT_TRUE(actions[3]->isChecked());
    ASSERT_NE(actions[3]->menu(), nullptr);
    QMenu* deeper = actions[3]->menu()->actions()[0]->menu();
    ASSERT_NE(deeper, nullptr);
    deeper->actions()[0]->trigger();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(actions[4]->isSeparator());
    // The bar's own rendering: a checked item stays on and runs nothing.
    const auto view = menuEntriesView(entries);
    view->actions()[0]->trigger();
    EXPECT_TRUE(view->actions()[0]->isChecked());
    EXPECT_EQ(ran, 1);
}

TEST(CaptureCountdown, CountsWholeSecondsAndFinishesOnce) {
    CaptureCountdown countdown;
    std::vector<int> ticks;
    int finished = 0;
    countdown.start(
        2, [&] { ++finished; }, [&](int shown) { ticks.push_back(shown); });
    EXPECT_EQ(countdown.remaining(), 2);
    EXPECT_EQ(countdown.total(), 2);
    EXPECT_EQ(countdown.secondsLeftNow(), 2);
    EXPECT_NEAR(countdown.fractionLeftNow(), 1, 0.05);
    ASSERT_TRUE(waitWithEvents([&] { return countdown.remaining() == 1; }, std::chrono::milliseconds(1500)));
    ASSERT_TRUE(waitWithEvents([&] { return finished == 1; }, std::chrono::milliseconds(1500)));
    EXPECT_EQ(ticks, (std::vector<int>{2, 1}));
    EXPECT_FALSE(countdown.isRunning());
    EXPECT_EQ(countdown.remaining(), 0);
    EXPECT_EQ(countdown.total(), 2);
    QTest::qWait(100);
    EXPECT_EQ(finished, 1);

    // Zero seconds: no tick, the handler runs once on the next turn, already idle.
    ticks.clear();
    bool idleWhenFinished = false;
    countdown.start(
        0, [&] { idleWhenFinished = !countdown.isRunning(); }, [&](int shown) { ticks.push_back(shown); });
    EXPECT_TRUE(waitWithEvents([&] { return idleWhenFinished; }, std::chrono::milliseconds(500)));
    EXPECT_TRUE(ticks.empty());
}

TEST(CaptureCountdown, ClearingOrRestartingDropsTheHandler) {
    CaptureCountdown countdown;
    int first = 0;
    int second = 0;
    countdown.start(1, [&] { ++first; });
    countdown.start(3, [&] { ++second; });  // the first handler is dropped unheard
    EXPECT_EQ(countdown.remaining(), 3);
    countdown.clear();
    EXPECT_EQ(countdown.total(), 3);
    EXPECT_EQ(countdown.remaining(), 0);
    EXPECT_EQ(countdown.secondsLeftNow(), 0);
    EXPECT_EQ(countdown.fractionLeftNow(), 0);
    QTest::qWait(1300);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
}

TEST(MicrophoneLevelMonitor, MetersTheSilentSourceWithoutRestartingForTheSameDevice) {
    if (testing::RecordingEnvironment::pulse() == nullptr) {
        GTEST_SKIP() << "no sound server for the tests";
    }
    PermissionSystem allowed = PermissionSystem::live();
    allowed.mediaStatus = [](MediaType) { return MediaAuthorization::authorized; };
    MicrophoneLevelMonitor monitor(allowed);
    EXPECT_EQ(monitor.level(), 0);
    monitor.start(std::string("quiet"));
    ASSERT_TRUE(waitWithEvents([&] { return monitor.isRunning(); }));
    monitor.start(std::string("quiet"));
    QTest::qWait(200);
    EXPECT_EQ(monitor.streamsOpened(), 1);
    // Silence reads 0.
    EXPECT_EQ(monitor.level(), 0);
    monitor.stop();
    EXPECT_FALSE(monitor.isRunning());
    EXPECT_EQ(monitor.level(), 0);

    PermissionSystem refused = PermissionSystem::live();
    refused.mediaStatus = [](MediaType) { return MediaAuthorization::denied; };
    MicrophoneLevelMonitor without(refused);
    without.start(std::nullopt);
    QTest::qWait(200);
    EXPECT_FALSE(without.isRunning());
}

// Pictures of the bar and the overlays that a person has looked at.
TEST(RecordingBarLook, BarAndOverlaysMatchTheirGoldens) {
    CaptureCountdown countdown;
    RecordingBarModel model(countdown);
    model.setMode(Mode::area);
    model.setMicrophoneName(QStringLiteral("Built-in Microphone"));
    model.setMicrophoneAccess(InputAccess::ready);
    model.setMicLevel(0.4);
    model.setCameraAccess(InputAccess::off);
    model.setBarRevealed(true);
    RecordingBarGlass glass(model);
    glass.adjustSize();
    glass.show();
    QTest::qWait(450);  // the glass has faded in
    testing::expectMatchesGolden(glass.grab().toImage(), "bar");

    // A small screen's overlays, in display mode and in area mode with an area.
    class SmallScreen : public PickerEnvironment {
    public:
        std::vector<std::uint32_t> displayIDs() const override { return {9}; }
        std::optional<Rect> displayBounds(std::uint32_t) const override { return Rect(0, 0, 480, 300); }
        std::vector<CapturableWindow> windows(bool) const override { return {}; }
    };
    TargetPicker picker({}, {}, std::make_unique<SmallScreen>());
    picker.model().setMode(PickerMode::display);
    PickerOverlayView overlay(picker, Rect(0, 0, 480, 300), 9, QStringLiteral("Studio Display"), 60);
    overlay.resize(480, 300);
    testing::expectMatchesGolden(overlay.grab().toImage(), "display-overlay");
    picker.model().setMode(PickerMode::area);
    picker.model().setAreaDisplayID(9);
    picker.model().setArea(Rect(120, 60, 200, 140));
    testing::expectMatchesGolden(overlay.grab().toImage(), "area-overlay");
}

}  // namespace
}  // namespace tavrin
