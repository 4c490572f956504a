#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include <QPainter>

#include <xcb/xcb.h>

#include "ScrollingPage.h"
#include "Support/ChildProcess.h"
#include "Support/SyntheticInput.h"
#include "Support/X11Desktop.h"
#include "TavrinCore/Capture/CaptureError.h"
#include "TavrinCore/Screenshot/Scrolling/AutoScroller.h"
#include "TavrinCore/Screenshot/Scrolling/ScrollFrameStream.h"
#include "TavrinCore/Screenshot/Scrolling/ScrollingCaptureSession.h"

namespace tavrin {
namespace {

using ScrollingPage::footer;
using ScrollingPage::scrollBar;
using ScrollingPage::viewport;
constexpr int pageHeight = 1400;
constexpr int clickPixels = 40;

QImage tallPage() {
    return ScrollingPage::page(pageHeight, QImage::Format_RGB32);
}

// A window that shows a tall page with a sticky footer and a scroll bar, and scrolls it by 40 pixels a wheel
// click. Its own connection receives the clicks; pump handles them.
class ScrollingPageWindow {
public:
    ScrollingPageWindow(testing::X11Desktop& desktop, int x, int y)
        : connection_(X11Connection::open(desktop.display().c_str())), page_(tallPage()), x_(x), y_(y) {
        xcb_connection_t* c = connection_->get();
        window_ = xcb_generate_id(c);
        const std::uint32_t values[] = {connection_->screen()->black_pixel,
                                        XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, connection_->root(), std::int16_t(x), std::int16_t(y),
                          ScrollingPage::width, viewport, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          connection_->screen()->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        std::uint32_t hints[18] = {};
        hints[0] = 1 | 2;
        hints[1] = std::uint32_t(x);
        hints[2] = std::uint32_t(y);
        hints[3] = ScrollingPage::width;
        hints[4] = viewport;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                            hints);
        const std::uint32_t motif[5] = {2, 0, 0, 0, 0};
        const xcb_atom_t motifAtom = connection_->atom("_MOTIF_WM_HINTS");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, motifAtom, motifAtom, 32, 5, motif);
        gc_ = xcb_generate_id(c);
        xcb_create_gc(c, gc_, window_, 0, nullptr);
        xcb_map_window(c, window_);
        xcb_flush(c);
    }
    ~ScrollingPageWindow() {
        xcb_free_gc(connection_->get(), gc_);
        xcb_destroy_window(connection_->get(), window_);
        xcb_flush(connection_->get());
    }

    bool waitPlaced() {
        return testing::waitFor([this] {
            pump();
            const auto place = connection_->place(window_);
            return place && place->x == x_ && place->y == y_;
        });
    }

    // What the window shows at its scroll offset.
    QImage shown() const { return ScrollingPage::shown(page_, offset_); }

    // Handles the clicks and exposures that arrived; draws when something changed.
    void pump() {
        xcb_connection_t* c = connection_->get();
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        bool redraw = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const auto type = event->response_type & 0x7f;
            if (type == XCB_BUTTON_PRESS) {
                const auto* press = reinterpret_cast<xcb_button_press_event_t*>(event);
                const int delta = press->detail == 5 ? clickPixels : press->detail == 4 ? -clickPixels : 0;
                offset_ = std::clamp(offset_ + delta, 0, pageHeight - viewport);
                redraw = true;
            } else if (type == XCB_EXPOSE) {
                redraw = true;
            }
            std::free(event);
        }
        if (redraw) {
            const QImage frame = shown();
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, ScrollingPage::width, viewport, 0, 0, 0,
                          connection_->screen()->root_depth, std::uint32_t(frame.sizeInBytes()), frame.constBits());
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        }
    }

    int offset() const { return offset_; }

private:
    std::unique_ptr<X11Connection> connection_;
    QImage page_;
    int x_;
    int y_;
    xcb_window_t window_ = 0;
    xcb_gcontext_t gc_ = 0;
    int offset_ = 0;
};

bool samePicture(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size()) {
        return false;
    }
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            if (qRgb(qRed(p[column]), qGreen(p[column]), qBlue(p[column])) !=
                qRgb(qRed(q[column]), qGreen(q[column]), qBlue(q[column]))) {
                return false;
            }
        }
    }
    return true;
}

TEST(ScrollingCaptureLive, TheStreamTheWheelAndASessionGiveThePage) {
    auto* desktop = testing::X11Desktop::shared();
    ASSERT_NE(desktop, nullptr);
    ScrollingPageWindow window(*desktop, 300, 200);
    ASSERT_TRUE(window.waitPlaced());
    testing::SyntheticInput::moveTo(desktop->connection(), 400, 350);

    CaptureExclusions exclusions;
    exclusions.ownApp = false;
    const auto stream = ScrollFrameStream::start(Rect(300, 200, ScrollingPage::width, viewport), 1, false, exclusions);
    EXPECT_EQ(stream->rect(), Rect(300, 200, ScrollingPage::width, viewport));
    std::optional<ScrollFrameStream::Frame> frame;
    ASSERT_TRUE(testing::waitFor([&] {
        window.pump();
        frame = stream->newestFrame(0);
        return frame && samePicture(frame->image, window.shown());
    }));
    EXPECT_EQ(stream->newestFrame(frame->serial), std::nullopt) << "nothing new on a still screen";

    auto session = ScrollingCaptureSession::start(frame->image, std::nullopt, true);
    ASSERT_TRUE(session.has_value());
    std::vector<ScrollingCaptureSession::Report> events;
    const int step = AutoScroller::step(viewport, ScrollAxis::vertical);
    while (window.offset() < pageHeight - viewport) {
        AutoScroller::scroll(desktop->connection(), session->axis().value_or(ScrollAxis::vertical), step);
        std::optional<ScrollFrameStream::Frame> next;
        ASSERT_TRUE(testing::waitFor([&] {
            window.pump();
            next = stream->newestFrame(frame->serial);
            return next && samePicture(next->image, window.shown());
        })) << "offset "
            << window.offset();
        frame = next;
        for (const auto& report : session->feed(frame->image)) {
            events.push_back(report);
        }
    }
    stream->stop();
    EXPECT_EQ(session->axis(), ScrollAxis::vertical);
    EXPECT_EQ(session->autoStep(), clickPixels) << "the step a click makes, learnt";
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().event, ScrollingCaptureSession::Event::firstMatch);

    const auto image = session->render();
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->size(), QSize(ScrollingPage::width - scrollBar, pageHeight));
    const QImage expected = tallPage().copy(0, 0, ScrollingPage::width - scrollBar, pageHeight - footer - 48);
    EXPECT_TRUE(samePicture(image->copy(0, 0, expected.width(), expected.height()), expected));
}

TEST(ScrollingCaptureLive, AnAreaOffTheDisplayFails) {
    ASSERT_NE(testing::X11Desktop::shared(), nullptr);
    try {
        ScrollFrameStream::start(Rect(5000, 5000, 100, 100), 1, false, CaptureExclusions{});
        ADD_FAILURE() << "expected emptyArea";
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.errorCase(), CaptureError::Case::emptyArea);
        EXPECT_STREQ(error.what(), "The area is outside the display.");
    }
    EXPECT_THROW(ScrollFrameStream::start(Rect(0, 0, 100, 100), 99, false, CaptureExclusions{}), CaptureError);
}

TEST(AutoScroller, StepsAndButtons) {
    EXPECT_EQ(AutoScroller::step(600, ScrollAxis::vertical), 56);
    EXPECT_EQ(AutoScroller::step(8, ScrollAxis::vertical), 1);
    EXPECT_EQ(AutoScroller::step(600, ScrollAxis::horizontal), 52);
    EXPECT_EQ(AutoScroller::button(ScrollAxis::vertical, 30), 5);
    EXPECT_EQ(AutoScroller::button(ScrollAxis::vertical, -30), 4);
    EXPECT_EQ(AutoScroller::button(ScrollAxis::horizontal, 30), 7);
    EXPECT_EQ(AutoScroller::button(ScrollAxis::horizontal, 0), 0);
}

}  // namespace
}  // namespace tavrin
