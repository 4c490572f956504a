#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "TavrinCore/Export/RenderAhead.h"
#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Render/GPU/GPUContext.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

std::shared_ptr<GPURenderer> renderer() {
    // Kept to the end of the process: the driver may already be gone when statics are destroyed.
    static auto* shared = new std::shared_ptr<GPURenderer>(std::make_shared<GPURenderer>(GPUContext::create()));
    return *shared;
}

// White over the left half of the frame; the rest is black.
GPUImage halfWhite(int width, int height) {
    return GPUImage::color(LinearRGBA{1, 1, 1, 1}).cropped(Rect{0, 0, width / 2.0, static_cast<double>(height)});
}

TEST(RenderAhead, RendersFramesIntoNV12BuffersInSubmissionOrder) {
    RenderAhead ahead(renderer(), 64, 32, 4);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(ahead.submit(halfWhite(64, 32), 10 + i));
    }
    ahead.finish();
    for (int i = 0; i < 3; ++i) {
        const std::optional<RenderAhead::Frame> frame = ahead.next();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->index, 10 + i);
        const AVFrame* picture = frame->pixelBuffer.frame();
        EXPECT_EQ(picture->format, AV_PIX_FMT_NV12);
        EXPECT_EQ(picture->width, 64);
        EXPECT_EQ(picture->height, 32);
        EXPECT_EQ(picture->colorspace, AVCOL_SPC_BT709);
        EXPECT_EQ(picture->color_range, AVCOL_RANGE_MPEG);
        // BT.709 video range: white is Y 235, black Y 16, both with neutral chroma 128.
        for (const int y : {0, 15, 31}) {
            EXPECT_NEAR(picture->data[0][y * picture->linesize[0] + 5], 235, 1);
            EXPECT_NEAR(picture->data[0][y * picture->linesize[0] + 58], 16, 1);
        }
        EXPECT_NEAR(picture->data[1][8 * picture->linesize[1] + 2], 128, 1);
        EXPECT_NEAR(picture->data[1][8 * picture->linesize[1] + 3], 128, 1);
    }
    EXPECT_FALSE(ahead.next()) << "finished and empty: nothing, at once";
}

TEST(RenderAhead, KeepsAtMostDepthFramesAndStopsBothSides) {
    RenderAhead ahead(renderer(), 32, 32, 4);
    const GPUImage image = halfWhite(32, 32);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(ahead.submit(image, i));
    }
    // A fifth submission waits until the consumer has taken a frame.
    std::future<bool> fifth = std::async(std::launch::async, [&] { return ahead.submit(image, 4); });
    EXPECT_EQ(fifth.wait_for(100ms), std::future_status::timeout);
    EXPECT_EQ(ahead.next()->index, 0);
    EXPECT_TRUE(fifth.get());

    // A consumer waits for frames until the producer finishes.
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(ahead.next()->index, i);
    }
    std::future<bool> waiting = std::async(std::launch::async, [&] { return ahead.next().has_value(); });
    EXPECT_EQ(waiting.wait_for(100ms), std::future_status::timeout);
    ahead.finish();
    EXPECT_FALSE(waiting.get());

    // A failed consumer wakes a producer waiting on a full queue and refuses every later frame.
    RenderAhead failing(renderer(), 32, 32, 2);
    ASSERT_TRUE(failing.submit(image, 0));
    ASSERT_TRUE(failing.submit(image, 1));
    std::future<bool> blocked = std::async(std::launch::async, [&] { return failing.submit(image, 2); });
    EXPECT_EQ(blocked.wait_for(100ms), std::future_status::timeout);
    failing.fail();
    EXPECT_FALSE(blocked.get());
    EXPECT_EQ(failing.next()->index, 0);
    EXPECT_FALSE(failing.submit(image, 3)) << "no waiting after a failure";
}

TEST(RenderAhead, RefusesASizeWithoutPixelBuffers) {
    try {
        RenderAhead ahead(renderer(), 0, 1080, 4);
        FAIL() << "made a pool of empty buffers";
    } catch (const StudioError& error) {
        EXPECT_EQ(error.detail(), "no pixel buffers");
    }
}

}  // namespace
}  // namespace tavrin
