#include "TavrinCore/Screenshot/Scrolling/ScrollFrameStream.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

#include "TavrinCore/Capture/CaptureError.h"
#include "TavrinCore/Capture/LinuxCaptureBackend.h"
#include "TavrinCore/Capture/X11ScreenSource.h"

namespace tavrin {

namespace {

constexpr auto firstFrameDeadline = std::chrono::seconds(2);

}  // namespace

std::unique_ptr<ScrollFrameStream> ScrollFrameStream::start(const Rect& area, std::uint32_t display, bool,
                                                            const CaptureExclusions& exclusions,
                                                            const std::string& displayName) {
    LinuxCaptureBackend backend(displayName);
    const ShareableContent content = backend.shareableContent();
    const CaptureDisplay* found = nullptr;
    for (const auto& candidate : content.displays) {
        if (candidate.id == display) {
            found = &candidate;
        }
    }
    if (found == nullptr) {
        throw CaptureError(CaptureError::Case::displayNotFound);
    }
    const auto geometry = CaptureTarget::areaGeometry(area, found->frame, 1);
    if (!geometry) {
        throw CaptureError(CaptureError::Case::emptyArea);
    }
    const CaptureArea resolved = backend.resolve(CaptureTarget::areaOf(display, area), exclusions, 1);

    X11CapturePlan plan;
    plan.mode = X11CapturePlan::Mode::screen;
    plan.x = static_cast<int>(std::floor(geometry->bounds.x()));
    plan.y = static_cast<int>(std::floor(geometry->bounds.y()));
    plan.width = static_cast<int>(std::ceil(geometry->bounds.width()));
    plan.height = static_cast<int>(std::ceil(geometry->bounds.height()));
    plan.hiddenWindows.assign(resolved.hiddenWindowIDs.begin(), resolved.hiddenWindowIDs.end());
    plan.framesPerSecond = framesPerSecond;
    // Only changed pictures: an unchanged screen sends nothing new.
    plan.keepAliveNs = std::numeric_limits<std::int64_t>::max();

    std::unique_ptr<ScrollFrameStream> stream(new ScrollFrameStream(geometry->bounds));
    stream->source_ = std::make_unique<X11ScreenSource>(std::move(plan), displayName);
    stream->source_->start(*stream);
    bool received = false;
    {
        std::unique_lock guard(stream->lock_);
        received = stream->arrived_.wait_for(guard, firstFrameDeadline,
                                             [&] { return stream->serial_ > 0 && !stream->latest_.isNull(); });
    }
    if (!received) {
        stream->stop();
        throw CaptureError(CaptureError::Case::noFrames);
    }
    return stream;
}

ScrollFrameStream::~ScrollFrameStream() {
    stop();
}

void ScrollFrameStream::stop() {
    if (source_) {
        source_->stop();
    }
}

void ScrollFrameStream::captureDidOutputVideo(const CaptureVideoFrame& frame) {
    if (!frame.isValid() || !frame.isComplete() || frame.format != CapturePixelFormat::bgra) {
        return;
    }
    // The fourth byte is unused: the picture is opaque.
    QImage image(frame.width, frame.height, QImage::Format_RGB32);
    if (image.isNull()) {
        return;
    }
    const std::size_t row = std::size_t(frame.width) * 4;
    for (int y = 0; y < frame.height; ++y) {
        std::memcpy(image.scanLine(y), frame.planes[0] + std::size_t(y) * std::size_t(frame.strides[0]), row);
    }
    {
        const std::lock_guard guard(lock_);
        latest_ = std::move(image);
        ++serial_;
    }
    arrived_.notify_all();
}

std::optional<ScrollFrameStream::Frame> ScrollFrameStream::newestFrame(std::int64_t after) const {
    const std::lock_guard guard(lock_);
    if (serial_ > after && !latest_.isNull()) {
        return Frame{latest_, serial_};
    }
    return std::nullopt;
}

}  // namespace tavrin
