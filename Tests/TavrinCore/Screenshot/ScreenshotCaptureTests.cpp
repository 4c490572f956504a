#include <gtest/gtest.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Support/MovieBuilder.h"
#include "Support/X11Desktop.h"
#include "TavrinCore/Capture/CaptureError.h"
#include "TavrinCore/Screenshot/ScreenshotCapturer.h"
#include "TavrinCore/Screenshot/WindowShadowFrame.h"

namespace tavrin {
namespace {

using testing::IndexWindow;
using testing::X11Desktop;

// The index an index window shows in a rectangle of a still.
int indexIn(const QImage& image, QRect rect) {
    return testing::frameIndexFromPixels(rect.width(), rect.height(),
                                         [&](int x, int y) { return qGray(image.pixel(rect.x() + x, rect.y() + y)); });
}

CaptureExclusions keepOurWindowsOut() {
    return CaptureExclusions{};
}

// Shows one index in a window again and again until it goes away, as an application repaints.
class Repainter {
public:
    Repainter(IndexWindow& window, int index)
        : thread_([this, &window, index] {
              while (!stopping_.load()) {
                  window.show(index);
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          }) {}
    ~Repainter() {
        stopping_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

class ScreenshotCapture : public ::testing::Test {
protected:
    void SetUp() override {
        desktop = X11Desktop::shared();
        ASSERT_NE(desktop, nullptr);
    }
    void setTitle(const IndexWindow& window, const std::string& title) {
        X11Connection& c = desktop->connection();
        xcb_change_property(c.get(), XCB_PROP_MODE_REPLACE, window.id(), c.atom("_NET_WM_NAME"), c.atom("UTF8_STRING"),
                            8, static_cast<std::uint32_t>(title.size()), title.data());
        syncX(c.get());
    }
    static void syncX(xcb_connection_t* connection) {
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    X11Desktop* desktop = nullptr;
};

TEST_F(ScreenshotCapture, DisplayAreaAndWindowShowTheWindowsPixels) {
    IndexWindow window(*desktop, 200, 150, 240, 180, "Editor", desktop->windowManagerPID());
    ASSERT_TRUE(window.waitPlaced());
    window.raise();
    window.show(1234);
    setTitle(window, "Notes — draft");

    const CapturedShot display =
        ScreenshotCapturer::capture(CaptureTarget::display(1), false, false, false, keepOurWindowsOut());
    EXPECT_EQ(display.image.size(), QSize(1920, 1080));
    EXPECT_EQ(display.retinaFactor, 1);
    EXPECT_FALSE(display.isWindow);
    EXPECT_EQ(display.rect, Rect(0, 0, 1920, 1080));
    EXPECT_EQ(indexIn(display.image, QRect(200, 150, 240, 180)), 1234);

    const CapturedShot area = ScreenshotCapturer::capture(CaptureTarget::areaOf(1, Rect(180, 130, 300, 250)), false,
                                                          true, false, keepOurWindowsOut());
    EXPECT_EQ(area.image.size(), QSize(300, 250));
    EXPECT_EQ(area.retinaFactor, 1);
    EXPECT_EQ(indexIn(area.image, QRect(20, 20, 240, 180)), 1234);
    // The area's pixels are the display's.
    EXPECT_EQ(area.image.copy(0, 0, 300, 250), display.image.copy(180, 130, 300, 250));

    const CapturedShot shot =
        ScreenshotCapturer::capture(CaptureTarget::window(window.id()), false, false, false, keepOurWindowsOut());
    EXPECT_TRUE(shot.isWindow);
    EXPECT_EQ(shot.image.size(), QSize(240, 180));
    EXPECT_EQ(shot.rect, Rect(200, 150, 240, 180));
    EXPECT_EQ(shot.appName, "Editor");
    EXPECT_EQ(shot.windowTitle, "Notes — draft");
    EXPECT_EQ(shot.image, display.image.copy(200, 150, 240, 180));

    // An area beyond its display is clipped; the crop of a capture's own rectangle is the whole picture.
    const CapturedShot clipped = ScreenshotCapturer::capture(CaptureTarget::areaOf(1, Rect(1800, 1000, 300, 300)),
                                                             false, false, false, keepOurWindowsOut());
    EXPECT_EQ(clipped.rect, Rect(1800, 1000, 120, 80));
    EXPECT_EQ(clipped.image.size(), QSize(120, 80));
    const auto whole = shot.cropped(shot.rect, false);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->image, shot.image);
    EXPECT_FALSE(whole->isWindow);
    EXPECT_FALSE(shot.cropped(Rect(5000, 5000, 10, 10), false));
}

TEST_F(ScreenshotCapture, ACoveredWindowComesWholeAndOurPanelIsLeftOut) {
    IndexWindow below(*desktop, 600, 300, 240, 180, "Editor", desktop->windowManagerPID());
    ASSERT_TRUE(below.waitPlaced());
    IndexWindow cover(*desktop, 650, 330, 240, 180, "Viewer", desktop->serverPID());
    ASSERT_TRUE(cover.waitPlaced());
    cover.raise();
    // The applications repaint, as they do when the server asks them to.
    Repainter belowPaints(below, 77);
    Repainter coverPaints(cover, 555);
    const CapturedShot shot =
        ScreenshotCapturer::capture(CaptureTarget::window(below.id()), false, false, false, keepOurWindowsOut());
    EXPECT_EQ(indexIn(shot.image, QRect(0, 0, 240, 180)), 77);

    // A panel of our own over an area: the picture shows what lies under it.
    IndexWindow panel(*desktop, 600, 300, 240, 180, "Tavrin", static_cast<std::int32_t>(::getpid()));
    ASSERT_TRUE(panel.waitPlaced());
    panel.raise();
    panel.show(999);
    const CapturedShot area = ScreenshotCapturer::capture(CaptureTarget::areaOf(1, Rect(650, 330, 240, 180)), false,
                                                          false, false, keepOurWindowsOut());
    EXPECT_EQ(indexIn(area.image, QRect(0, 0, 240, 180)), 555);
}

TEST_F(ScreenshotCapture, AShadowedWindowSitsInItsMargin) {
    IndexWindow window(*desktop, 300, 400, 200, 120, "Editor", desktop->windowManagerPID());
    ASSERT_TRUE(window.waitPlaced());
    window.raise();
    window.show(31);
    const CapturedShot shot =
        ScreenshotCapturer::capture(CaptureTarget::window(window.id()), false, false, true, keepOurWindowsOut());
    // 55.5 points rounded: 56 pixels on every side.
    ASSERT_EQ(shot.image.size(), QSize(200 + 112, 120 + 112));
    EXPECT_EQ(indexIn(shot.image, QRect(56, 56, 200, 120)), 31);
    EXPECT_EQ(qAlpha(shot.image.pixel(56, 56)), 255);
    // The shadow falls below the window more than above it, and fades out at the edges.
    EXPECT_GT(qAlpha(shot.image.pixel(156, 56 + 120 + 10)), qAlpha(shot.image.pixel(156, 56 - 10)));
    EXPECT_EQ(qAlpha(shot.image.pixel(0, 0)), 0);
}

TEST_F(ScreenshotCapture, GoneTargetsFailWithTheirMessage) {
    xcb_window_t closed = 0;
    {
        IndexWindow window(*desktop, 100, 100, 50, 50, "Editor", desktop->windowManagerPID());
        ASSERT_TRUE(window.waitPlaced());
        closed = window.id();
    }
    // The window manager drops the closed window from its list.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    const auto listed = [&] {
        for (const X11TopLevel& top : desktop->connection().topLevels()) {
            if (top.id == closed) {
                return true;
            }
        }
        return false;
    };
    while (listed() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    struct Case {
        CaptureTarget target;
        std::string message;
    };
    for (const auto& c : {Case{CaptureTarget::window(closed), "The window is no longer on screen."},
                          Case{CaptureTarget::areaOf(1, Rect(5000, 100, 50, 50)), "The area is outside the display."},
                          Case{CaptureTarget::display(9), "The display is no longer connected."}}) {
        try {
            ScreenshotCapturer::capture(c.target, false, false, false, keepOurWindowsOut());
            ADD_FAILURE() << "captured " << c.message;
        } catch (const CaptureError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

TEST_F(ScreenshotCapture, TheWallpaperIsTheRootBackground) {
    X11Connection& c = desktop->connection();
    EXPECT_FALSE(ScreenshotCapturer::wallpaper(Rect(0, 0, 100, 100)));

    // A root background: green on the main monitor, blue on the side one.
    const xcb_pixmap_t pixmap = xcb_generate_id(c.get());
    xcb_create_pixmap(c.get(), c.screen()->root_depth, pixmap, c.root(), X11Desktop::screenWidth,
                      X11Desktop::screenHeight);
    const xcb_gcontext_t gc = xcb_generate_id(c.get());
    const std::uint32_t green = 0x00ff00;
    xcb_create_gc(c.get(), gc, pixmap, XCB_GC_FOREGROUND, &green);
    const xcb_rectangle_t main{0, 0, X11Desktop::mainWidth, X11Desktop::screenHeight};
    xcb_poly_fill_rectangle(c.get(), pixmap, gc, 1, &main);
    const std::uint32_t blue = 0x0000ff;
    xcb_change_gc(c.get(), gc, XCB_GC_FOREGROUND, &blue);
    const xcb_rectangle_t side{X11Desktop::mainWidth, 0, X11Desktop::screenWidth - X11Desktop::mainWidth,
                               X11Desktop::screenHeight};
    xcb_poly_fill_rectangle(c.get(), pixmap, gc, 1, &side);
    xcb_change_property(c.get(), XCB_PROP_MODE_REPLACE, c.root(), c.atom("_XROOTPMAP_ID"), XCB_ATOM_PIXMAP, 32, 1,
                        &pixmap);
    syncX(c.get());

    const auto mostlyMain = ScreenshotCapturer::wallpaper(Rect(1800, 0, 200, 100));
    ASSERT_TRUE(mostlyMain);
    EXPECT_EQ(mostlyMain->size(), QSize(1920, 1080));
    EXPECT_EQ(mostlyMain->pixelColor(10, 10), QColor(Qt::green));
    const auto mostlySide = ScreenshotCapturer::wallpaper(Rect(1900, 0, 200, 100));
    ASSERT_TRUE(mostlySide);
    EXPECT_EQ(mostlySide->size(), QSize(1280, 1080));
    EXPECT_EQ(mostlySide->pixelColor(10, 10), QColor(Qt::blue));

    xcb_delete_property(c.get(), c.root(), c.atom("_XROOTPMAP_ID"));
    xcb_free_gc(c.get(), gc);
    xcb_free_pixmap(c.get(), pixmap);
    syncX(c.get());
}

TEST(CapturedShot, CropsAt2xAndDownscales) {
    CapturedShot shot;
    shot.image = QImage(400, 200, QImage::Format_ARGB32_Premultiplied);
    shot.image.fill(Qt::white);
    shot.image.setPixelColor(120, 60, Qt::red);
    shot.retinaFactor = 2;
    shot.isWindow = true;
    shot.rect = Rect(1000, 500, 200, 100);
    const auto full = shot.cropped(Rect(1050, 520, 30.25, 20), false);
    ASSERT_TRUE(full);
    // (50, 20, 30.25, 20) points × 2, made integral outwards.
    EXPECT_EQ(full->image.size(), QSize(61, 40));
    EXPECT_EQ(full->retinaFactor, 2);
    EXPECT_EQ(full->image.pixelColor(20, 20), QColor(Qt::red));
    EXPECT_FALSE(full->isWindow);
    EXPECT_EQ(full->rect, Rect(1050, 520, 30.25, 20));
    const auto small = shot.cropped(Rect(1050, 520, 30, 20), true);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->image.size(), QSize(30, 20));
    EXPECT_EQ(small->retinaFactor, 1);
}

TEST(WindowShadow, ShadowedCanvasIsTwoHundredPointsLarger) {
    QImage window(40, 30, QImage::Format_ARGB32_Premultiplied);
    window.fill(Qt::red);
    const QImage canvas = ScreenshotCapturer::shadowed(window, 1);
    ASSERT_EQ(canvas.size(), QSize(240, 230));
    EXPECT_EQ(canvas.pixelColor(100, 100), QColor(Qt::red));
    // Below the window the shadow is darker than above it; far away there is none.
    EXPECT_GT(qAlpha(canvas.pixel(120, 135)), qAlpha(canvas.pixel(120, 95)));
    EXPECT_LE(qAlpha(canvas.pixel(120, 135)), 115);
    EXPECT_EQ(qAlpha(canvas.pixel(2, 2)), 0);
}

}  // namespace
}  // namespace tavrin
