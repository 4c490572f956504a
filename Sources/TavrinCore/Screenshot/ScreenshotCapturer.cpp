#include "TavrinCore/Screenshot/ScreenshotCapturer.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <QColorSpace>
#include <QPainter>

#include <opencv2/imgproc.hpp>

#include "TavrinCore/Capture/CaptureError.h"
#include "TavrinCore/Capture/CaptureSource.h"
#include "TavrinCore/Capture/LinuxCaptureBackend.h"
#include "TavrinCore/Capture/StreamConfiguration.h"
#include "TavrinCore/Platform/X11Connection.h"
#include "TavrinCore/Screenshot/ShotImageOps.h"
#include "TavrinCore/Screenshot/WindowShadowFrame.h"

namespace tavrin {

namespace {

// Keeps the latest complete picture a source delivers.
class LatestFrame final : public CaptureOutput {
public:
    void captureDidOutputVideo(const CaptureVideoFrame& frame) override {
        if (!frame.isComplete() || frame.format != CapturePixelFormat::bgra || !frame.isValid()) {
            return;
        }
        QImage image(frame.width, frame.height, QImage::Format_ARGB32_Premultiplied);
        for (int row = 0; row < frame.height; ++row) {
            std::memcpy(image.scanLine(row), frame.planes[0] + static_cast<std::ptrdiff_t>(row) * frame.strides[0],
                        static_cast<std::size_t>(frame.width) * 4);
        }
        std::lock_guard guard(mutex_);
        picture_ = std::move(image);
        ready_.notify_all();
    }
    void captureDidOutputAudio(CaptureOutputType, const CaptureAudioBuffer&) override {}
    void captureDidStop(const std::string&) override {
        std::lock_guard guard(mutex_);
        stopped_ = true;
        ready_.notify_all();
    }

    // The first picture, or none once the deadline passes or the source stops.
    bool waitForFirst(std::chrono::milliseconds deadline) {
        std::unique_lock lock(mutex_);
        ready_.wait_for(lock, deadline, [&] { return !picture_.isNull() || stopped_; });
        return !picture_.isNull();
    }
    QImage latest() {
        std::lock_guard guard(mutex_);
        return picture_;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    QImage picture_;
    bool stopped_ = false;
};

// Without a compositing manager the server keeps no picture of what is covered: a window drawn from its own
// picture shows its covered parts once the application has repainted them after the capture redirected it.
constexpr auto repaintTime = std::chrono::milliseconds(150);

QImage opaque(QImage image) {
    image.reinterpretAsFormat(QImage::Format_RGB32);
    QImage converted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    converted.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return converted;
}

std::optional<std::string> windowTitle(X11Connection& connection, xcb_window_t window) {
    const auto cookie = xcb_get_property(connection.get(), 0, window, connection.atom("_NET_WM_NAME"),
                                         connection.atom("UTF8_STRING"), 0, 4096);
    auto reply = x11Reply(xcb_get_property_reply(connection.get(), cookie, nullptr));
    if (reply && xcb_get_property_value_length(reply.get()) > 0) {
        return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    }
    const auto legacy = xcb_get_property(connection.get(), 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 4096);
    auto legacyReply = x11Reply(xcb_get_property_reply(connection.get(), legacy, nullptr));
    if (legacyReply && xcb_get_property_value_length(legacyReply.get()) > 0) {
        return std::string(static_cast<const char*>(xcb_get_property_value(legacyReply.get())),
                           static_cast<std::size_t>(xcb_get_property_value_length(legacyReply.get())));
    }
    return std::nullopt;
}

// Draws the pointer's picture (XFixes) over an image of the root rectangle at (originX, originY).
void drawCursor(X11Connection& connection, QImage& image, int originX, int originY) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection.get(), &xcb_xfixes_id);
    if (extension == nullptr || extension->present == 0) {
        return;
    }
    auto version = x11Reply(
        xcb_xfixes_query_version_reply(connection.get(), xcb_xfixes_query_version(connection.get(), 4, 0), nullptr));
    auto cursor = x11Reply(
        xcb_xfixes_get_cursor_image_reply(connection.get(), xcb_xfixes_get_cursor_image(connection.get()), nullptr));
    if (!cursor || cursor->width == 0 || cursor->height == 0) {
        return;
    }
    // Premultiplied ARGB, one 32-bit word a pixel.
    QImage picture(cursor->width, cursor->height, QImage::Format_ARGB32_Premultiplied);
    const std::uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(cursor.get());
    for (int y = 0; y < cursor->height; ++y) {
        std::memcpy(picture.scanLine(y), pixels + static_cast<std::ptrdiff_t>(y) * cursor->width,
                    static_cast<std::size_t>(cursor->width) * 4);
    }
    QPainter painter(&image);
    painter.drawImage(QPoint(cursor->x - cursor->xhot - originX, cursor->y - cursor->yhot - originY), picture);
}

QImage downscaled(const QImage& image, double scale) {
    if (scale <= 1) {
        return image;
    }
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = std::max(1, static_cast<int>(std::lround(source.width() / scale)));
    const int height = std::max(1, static_cast<int>(std::lround(source.height() / scale)));
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    const cv::Mat from(source.height(), source.width(), CV_8UC4, const_cast<uchar*>(source.constBits()),
                       static_cast<std::size_t>(source.bytesPerLine()));
    cv::Mat to(height, width, CV_8UC4, result.bits(), static_cast<std::size_t>(result.bytesPerLine()));
    cv::resize(from, to, cv::Size(width, height), 0, 0, cv::INTER_AREA);
    result.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return result;
}

}  // namespace

QImage ScreenshotCapturer::shadowed(const QImage& window, double scale) {
    const int margin = static_cast<int>(std::lround(WindowShadowFrame::bufferMargin * scale));
    const QImage source = window.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = source.width() + 2 * margin;
    const int height = source.height() + 2 * margin;
    // The shadow: the window's alpha, moved down, blurred and darkened.
    cv::Mat alpha = cv::Mat::zeros(height, width, CV_8UC1);
    const int drop = static_cast<int>(std::lround(12 * scale));
    for (int y = 0; y < source.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* out = alpha.ptr<std::uint8_t>(margin + drop + y < height ? margin + drop + y : height - 1);
        for (int x = 0; x < source.width(); ++x) {
            out[margin + x] = static_cast<std::uint8_t>(qAlpha(row[x]));
        }
    }
    cv::GaussianBlur(alpha, alpha, cv::Size(0, 0), 16 * scale, 16 * scale, cv::BORDER_CONSTANT);
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(canvas.scanLine(y));
        const auto* shade = alpha.ptr<std::uint8_t>(y);
        for (int x = 0; x < width; ++x) {
            row[x] = qRgba(0, 0, 0, static_cast<int>(std::lround(shade[x] * 0.45)));
        }
    }
    QPainter painter(&canvas);
    painter.drawImage(QPoint(margin, margin), source);
    painter.end();
    canvas.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return canvas;
}

CapturedShot ScreenshotCapturer::capture(const CaptureTarget& target, bool showsCursor, bool downscale,
                                         bool windowShadow, const CaptureExclusions& exclusions,
                                         const std::string& displayName) {
    LinuxCaptureBackend backend(displayName);
    const CaptureArea area = backend.resolve(target, exclusions, 1);
    const auto resolved = backend.resolved();
    StreamConfiguration configuration;
    configuration.framesPerSecond = 60;
    LatestFrame frames;
    QImage picture;
    {
        const auto source = backend.makeScreenSource(area, configuration);
        source->start(frames);
        if (frames.waitForFirst(std::chrono::seconds(5))) {
            const bool composed = (resolved && resolved->windowID) || !area.hiddenWindowIDs.empty();
            if (composed) {
                std::this_thread::sleep_for(repaintTime);
            }
            picture = frames.latest();
        }
        source->stop();
    }
    if (picture.isNull()) {
        throw CaptureError(CaptureError::Case::noFrames);
    }
    const bool isWindow = resolved && resolved->windowID.has_value();
    // Screens and windows of depth 24 have no alpha: the fourth byte of X11's pixels is unused.
    picture = opaque(picture);

    const std::unique_ptr<X11Connection> connection =
        X11Connection::open(displayName.empty() ? nullptr : displayName.c_str());
    if (showsCursor) {
        drawCursor(*connection, picture, static_cast<int>(area.bounds.x), static_cast<int>(area.bounds.y));
    }
    double scale = downscale ? 1 : area.scale;
    if (downscale && area.scale > 1) {
        picture = downscaled(picture, area.scale);
    }
    CapturedShot shot;
    shot.isWindow = isWindow;
    shot.rect = Rect(area.bounds.x, area.bounds.y, area.bounds.width, area.bounds.height);
    if (isWindow) {
        const X11TopLevel top = connection->describe(*resolved->windowID);
        if (!top.appClass.empty()) {
            shot.appName = top.appClass;
            shot.bundleID = top.appClass;
        }
        shot.windowTitle = windowTitle(*connection, *resolved->windowID);
        if (windowShadow) {
            const Size points{area.bounds.width, area.bounds.height};
            picture = WindowShadowFrame::centred(shadowed(picture, scale), points, scale);
        }
    }
    shot.image = std::move(picture);
    shot.retinaFactor = scale;
    return shot;
}

std::optional<QImage> ScreenshotCapturer::wallpaper(const Rect& behind, const std::string& displayName) {
    const std::unique_ptr<X11Connection> connection =
        X11Connection::open(displayName.empty() ? nullptr : displayName.c_str());
    const auto monitors = connection->monitors();
    if (monitors.empty()) {
        return std::nullopt;
    }
    const X11Monitor* chosen = &monitors.front();
    double best = -1;
    for (const X11Monitor& monitor : monitors) {
        const Rect overlap = Rect(monitor.x, monitor.y, monitor.width, monitor.height).intersection(behind);
        const double size = overlap.isNull() || overlap.isEmpty() ? 0 : overlap.width() * overlap.height();
        if (size > best) {
            best = size;
            chosen = &monitor;
        }
    }
    const auto cookie = xcb_get_property(connection->get(), 0, connection->root(), connection->atom("_XROOTPMAP_ID"),
                                         XCB_ATOM_PIXMAP, 0, 1);
    auto reply = x11Reply(xcb_get_property_reply(connection->get(), cookie, nullptr));
    if (!reply || reply->type != XCB_ATOM_PIXMAP || xcb_get_property_value_length(reply.get()) < 4) {
        return std::nullopt;
    }
    const xcb_pixmap_t pixmap = *static_cast<const xcb_pixmap_t*>(xcb_get_property_value(reply.get()));
    auto geometry =
        x11Reply(xcb_get_geometry_reply(connection->get(), xcb_get_geometry(connection->get(), pixmap), nullptr));
    if (!geometry || geometry->depth < 24) {
        return std::nullopt;
    }
    const Rect inside = Rect(chosen->x, chosen->y, chosen->width, chosen->height)
                            .intersection(Rect(0, 0, geometry->width, geometry->height));
    if (inside.isNull() || inside.isEmpty()) {
        return std::nullopt;
    }
    const auto x = static_cast<std::int16_t>(inside.x());
    const auto y = static_cast<std::int16_t>(inside.y());
    const auto w = static_cast<std::uint16_t>(inside.width());
    const auto h = static_cast<std::uint16_t>(inside.height());
    auto image = x11Reply(xcb_get_image_reply(
        connection->get(), xcb_get_image(connection->get(), XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, x, y, w, h, ~0u),
        nullptr));
    if (!image || xcb_get_image_data_length(image.get()) < static_cast<int>(w) * h * 4) {
        return std::nullopt;
    }
    QImage picture(w, h, QImage::Format_RGB32);
    const std::uint8_t* data = xcb_get_image_data(image.get());
    for (int row = 0; row < h; ++row) {
        std::memcpy(picture.scanLine(row), data + static_cast<std::ptrdiff_t>(row) * w * 4,
                    static_cast<std::size_t>(w) * 4);
    }
    QImage result = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    result.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return result;
}

std::optional<CapturedShot> CapturedShot::cropped(const Rect& area, bool downscale) const {
    const double r = retinaFactor;
    const double left = std::floor((area.x() - rect.x()) * r);
    const double top = std::floor((area.y() - rect.y()) * r);
    const double right = std::ceil((area.x() + area.width() - rect.x()) * r);
    const double bottom = std::ceil((area.y() + area.height() - rect.y()) * r);
    const QRect pixels = QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                               static_cast<int>(bottom - top))
                             .intersected(image.rect());
    if (pixels.isEmpty()) {
        return std::nullopt;
    }
    CapturedShot result;
    result.image = image.copy(pixels);
    result.retinaFactor = r;
    result.rect = area;
    if (downscale && r > 1) {
        if (QImage smaller = ShotImageOps::scaled(result.image, 1 / r); !smaller.isNull()) {
            result.image = std::move(smaller);
            result.retinaFactor = 1;
        }
    }
    return result;
}

}  // namespace tavrin
