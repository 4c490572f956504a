#include "TavrinCore/Capture/DeviceScreenshot.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "TavrinCore/Capture/CapturePixelFormat.h"
#include "TavrinCore/Foundation/CancellationError.h"
#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Media/FFmpegHandles.h"

namespace tavrin::DeviceScreenshot {

namespace {

constexpr int deviceLookups = 12;
constexpr std::chrono::milliseconds lookupInterval{250};


}  // namespace

std::optional<QImage> image(const CaptureVideoFrame& frame) {
    if (!frame.isValid()) {
        return std::nullopt;
    }
    const AVPixelFormat source = avPixelFormat(frame.format);
    ffmpeg::Scale scale(sws_getContext(frame.width, frame.height, source, frame.width, frame.height, AV_PIX_FMT_RGBA,
                                       SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr,
                                       nullptr));
    if (!scale) {
        return std::nullopt;
    }
    if (frame.format != CapturePixelFormat::bgra) {
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(scale.get(), bt709, 0, bt709, 1, 0, 1 << 16, 1 << 16);
    }
    QImage picture(frame.width, frame.height, QImage::Format_RGBA8888);
    if (picture.isNull()) {
        return std::nullopt;
    }
    const int count = frame.planeCount();
    const std::uint8_t* planes[4] = {};
    int strides[4] = {};
    for (int i = 0; i < count; ++i) {
        planes[i] = frame.planes[static_cast<std::size_t>(i)];
        strides[i] = frame.strides[static_cast<std::size_t>(i)];
    }
    std::uint8_t* destination[4] = {picture.bits(), nullptr, nullptr, nullptr};
    const int destinationStrides[4] = {static_cast<int>(picture.bytesPerLine()), 0, 0, 0};
    if (sws_scale(scale.get(), planes, strides, 0, frame.height, destination, destinationStrides) != frame.height) {
        return std::nullopt;
    }
    return picture;
}

QImage firstFrame(DeviceFrameSource& source, std::chrono::milliseconds timeout, std::stop_token stop) {
    struct Grab {
        std::mutex mutex;
        std::condition_variable_any arrived;
        std::optional<QImage> picture;
        bool finished = false;
    };
    if (stop.stop_requested()) {
        throw CancellationError();
    }
    const auto grab = std::make_shared<Grab>();
    source.setOnVideo([grab](const CaptureVideoFrame& frame) {
        {
            std::lock_guard guard(grab->mutex);
            if (grab->finished) {
                return;
            }
        }
        // A frame that doesn't convert is passed over for the next.
        auto picture = image(frame);
        if (!picture) {
            return;
        }
        std::lock_guard guard(grab->mutex);
        if (!grab->finished) {
            grab->picture = std::move(picture);
            grab->finished = true;
            grab->arrived.notify_all();
        }
    });
    const auto release = [&source] {
        source.setOnVideo(nullptr);
        source.stop();
    };
    try {
        source.start();
    } catch (...) {
        release();
        throw;
    }
    std::optional<QImage> picture;
    {
        std::unique_lock lock(grab->mutex);
        grab->arrived.wait_for(lock, stop, timeout, [&] { return grab->finished; });
        grab->finished = true;
        picture = std::move(grab->picture);
    }
    release();
    if (picture) {
        return std::move(*picture);
    }
    if (stop.stop_requested()) {
        throw CancellationError();
    }
    throw StudioError::capture(std::string(StudioError::deviceSilentMessage));
}

QImage capture(CaptureBackend& backend, const std::string& deviceID, std::stop_token stop) {
    std::optional<CaptureBackend::ExternalDevice> device;
    for (int lookup = 0; lookup < deviceLookups && !device; ++lookup) {
        if (stop.stop_requested()) {
            throw CancellationError();
        }
        device = backend.findExternalDevice(deviceID);
        if (!device) {
            std::this_thread::sleep_for(lookupInterval);
        }
    }
    if (!device || !device->video) {
        throw StudioError::capture("the device is no longer connected");
    }
    device->audio.reset();
    return firstFrame(*device->video, timeout, std::move(stop));
}

}  // namespace tavrin::DeviceScreenshot
