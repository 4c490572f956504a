#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include "RecordingEnvironment.h"
#include "Support/MovieBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "Tavrin/Recording/CameraPreview.h"

namespace tavrin {
namespace {

using testing::waitWithEvents;

TEST(CameraPreview, ShowsTheCameraMirroredAndRemembersShapeAndPlace) {
    QSettings().remove(QStringLiteral("webcamPreviewType"));
    QSettings().remove(QStringLiteral("cameraPreviewOrigin"));
    // A movie stands in for the camera.
    testing::TemporaryDirectory folder;
    const auto movie = folder.path() / "camera.mp4";
    testing::writeMovie(movie, testing::pictureSpec(120));
    const CaptureDeviceInfo camera{movie.string(), "Test camera"};

    CameraPreviewController preview;
    preview.show(camera, 720);
    ASSERT_NE(preview.panel(), nullptr);
    // No stored keys: a 240-point rounded square 100 points in from the main screen's bottom-right corner.
    EXPECT_EQ(preview.panel()->geometry(), QRect(1920 - 100 - 240, 1080 - 100 - 240, 240, 240));
    EXPECT_EQ(preview.view()->cornerRadius, 36);
    EXPECT_EQ(preview.view()->state().kind, CameraPreviewView::State::Kind::starting);
    ASSERT_TRUE(
        waitWithEvents([&] { return preview.view()->state().kind == CameraPreviewView::State::Kind::running; }));
    ASSERT_TRUE(waitWithEvents([&] { return !preview.view()->picture().isNull(); }));
    // The same device again does not restart the session.
    preview.show(camera, 480);
    EXPECT_EQ(preview.sessionsStarted(), 1);

    // Full frame keeps the top edge and stores its choice and place.
    const int top = preview.panel()->y();
    preview.setFullFrame(true);
    EXPECT_EQ(preview.panel()->geometry(), QRect(1580, top, 240, 135));
    EXPECT_EQ(preview.view()->cornerRadius, 18);
    EXPECT_EQ(QSettings().value(QStringLiteral("webcamPreviewType")).toString(), QStringLiteral("original"));
    EXPECT_EQ(QSettings().value(QStringLiteral("cameraPreviewOrigin")).toString(),
              QStringLiteral("{1580, %1}").arg(top + 135));
    QSettings().setValue(QStringLiteral("webcamPreviewType"), QStringLiteral("wide"));
    EXPECT_FALSE(preview.isFullFrame());

    // Hiding from the menu runs onHide; hide() alone does not.
    int hidden = 0;
    preview.onHide = [&] { ++hidden; };
    preview.hide();
    EXPECT_EQ(hidden, 0);
    EXPECT_FALSE(preview.panel()->isVisible());
    preview.show(camera, 720);
    EXPECT_EQ(preview.sessionsStarted(), 2);
    auto menu = preview.contextMenu();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Full-frame webcam preview"));
    menu->actions()[1]->trigger();
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(preview.panel()->isVisible());

    // A camera that cannot be opened says so and stays up.
    preview.show(CaptureDeviceInfo{(folder.path() / "missing.mp4").string(), "Gone camera"}, 720);
    ASSERT_TRUE(waitWithEvents([&] { return preview.view()->state().kind == CameraPreviewView::State::Kind::failed; }));
    EXPECT_EQ(preview.view()->state().message, QStringLiteral("Couldn't start Gone camera"));
    EXPECT_TRUE(preview.panel()->isVisible());
    preview.show(std::nullopt, 720);
    EXPECT_FALSE(preview.panel()->isVisible());
}

}  // namespace
}  // namespace tavrin
