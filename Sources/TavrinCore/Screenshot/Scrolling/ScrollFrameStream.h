#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <QImage>

#include "TavrinCore/Capture/CaptureSource.h"
#include "TavrinCore/Capture/CaptureTarget.h"
#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// Captures one rectangle of one display at up to 30 frames a second for a scrolling capture and keeps only the
// newest complete frame, numbered, so that the capture loop takes the latest whenever it is ready. After the
// first frame, a new one arrives only when the screen changed there.
class ScrollFrameStream final : public CaptureOutput {
public:
    static constexpr int framesPerSecond = 30;

    // The area in global points on the display (numbered as the capture backend numbers them). Returns once the
    // first frame arrived. Throws CaptureError: displayNotFound, emptyArea when the area and the display share
    // less than a point each way, noFrames when no frame comes within two seconds; X11Error without a display.
    static std::unique_ptr<ScrollFrameStream> start(const Rect& area, std::uint32_t display, bool downscale,
                                                    const CaptureExclusions& exclusions,
                                                    const std::string& displayName = {});
    ~ScrollFrameStream() override;

    struct Frame {
        QImage image;
        std::int64_t serial = 0;
    };
    // The newest frame when its serial is greater than the one given (0 for any).
    std::optional<Frame> newestFrame(std::int64_t after) const;
    void stop();

    // X11 captures one pixel per point.
    double retinaFactor() const { return 1; }
    // The captured rectangle in global points, whole-numbered.
    const Rect& rect() const { return rect_; }

    void captureDidOutputVideo(const CaptureVideoFrame& frame) override;
    void captureDidOutputAudio(CaptureOutputType, const CaptureAudioBuffer&) override {}
    void captureDidStop(const std::string&) override {}

private:
    explicit ScrollFrameStream(Rect rect) : rect_(rect) {}

    Rect rect_;
    std::unique_ptr<CaptureSource> source_;
    mutable std::mutex lock_;
    std::condition_variable arrived_;
    QImage latest_;
    std::int64_t serial_ = 0;
};

}  // namespace tavrin
