#include <gtest/gtest.h>

#include <cmath>

#include "TavrinCore/Export/RateControl.h"

namespace tavrin {
namespace {

TEST(RateControl, TurnsQualitiesIntoEncoderNumbers) {
    struct Row {
        ExportQuality quality;
        int hardwareQuantizer;
        int openH264QP;
        double bitsPerPixel;
    };
    const Row rows[] = {
        {ExportQuality::studio, 14, 15, 0.3},
        {ExportQuality::socialMedia, 24, 22, 0.05},
        {ExportQuality::webHigh, 30, 28, 0.0175},
        {ExportQuality::webLow, 42, 39, 0.0075},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ExportQualities::quantizer(row.quality), row.hardwareQuantizer);
        for (const int height : {1, 720, 1080, 2160, 100000}) {
            EXPECT_EQ(RateControl::openH264QP(row.quality, height), row.openH264QP);
        }
        EXPECT_EQ(RateControl::bitrate(1280, 720, 60, row.quality), std::floor(60.0 * (1280.0 * 720.0) * row.bitsPerPixel));
    }
    EXPECT_EQ(RateControl::bitrate(1920, 1080, 30, ExportQuality::studio), 18'662'400);
    EXPECT_EQ(RateControl::bitrate(1920, 1080, 29.97, ExportQuality::webLow), std::floor(29.97 * 2073600.0 * 0.0075));
}

TEST(RateControl, GivesQualityValuesOnlyForItsQuantizers) {
    EXPECT_EQ(RateControl::quality(14, ExportCodec::h264), 0.86);
    EXPECT_EQ(RateControl::quality(14, ExportCodec::h265), 0.88);
    EXPECT_EQ(RateControl::quality(24, ExportCodec::h264), 0.68);
    EXPECT_EQ(RateControl::quality(30, ExportCodec::h265), 0.64);
    EXPECT_EQ(RateControl::quality(42, ExportCodec::h264), 0.26);
    EXPECT_EQ(RateControl::quality(42, ExportCodec::h265), 0.33);
    EXPECT_EQ(RateControl::quality(14, ExportCodec::both), std::nullopt);
    EXPECT_EQ(RateControl::quality(23, ExportCodec::h264), std::nullopt);
}

TEST(RateControl, RunsLastTwoSecondsExceptSmallBitRateExports) {
    EXPECT_EQ(RateControl::quantizer(14).keyFrameInterval(1920, 1080), 2.0);
    EXPECT_EQ(RateControl::quality(0.5).keyFrameInterval(640, 480), 2.0);
    EXPECT_EQ(RateControl::bitrate(1e6).keyFrameInterval(1920, 1080), 0.5);
    EXPECT_EQ(RateControl::bitrate(1e6).keyFrameInterval(1920, 1200), 0.5) << "exactly 2,304,000 pixels";
    EXPECT_EQ(RateControl::bitrate(1e6).keyFrameInterval(1921, 1200), 2.0);
    EXPECT_EQ(RateControl::bitrate(1e6).keyFrameInterval(2560, 1440), 2.0);

    EXPECT_EQ(RateControl::quantizer(14), RateControl::quantizer(14));
    EXPECT_NE(RateControl::quantizer(14), RateControl::quantizer(24));
    EXPECT_NE(RateControl::quantizer(14), RateControl::quality(14));
    EXPECT_NE(RateControl::bitrate(14), RateControl::quantizer(14));
}

TEST(ExportQuality, ReadsAndWritesRawValues) {
    for (const ExportQuality quality : ExportQualities::allCases) {
        EXPECT_EQ(ExportQualities::fromRawValue(ExportQualities::rawValue(quality)), quality);
    }
    EXPECT_EQ(ExportQualities::fromRawValue("social-media"), ExportQuality::socialMedia);
    EXPECT_EQ(ExportQualities::title(ExportQuality::webLow), "Web (Low)");
    EXPECT_EQ(ExportQualities::fromRawValue("socialMedia"), std::nullopt);
    EXPECT_EQ(ExportCodecs::fromRawValue("h265"), ExportCodec::h265);
    EXPECT_EQ(ExportCodecs::title(ExportCodec::h265), "HEVC");
    EXPECT_EQ(ExportCodecs::title(ExportCodec::both), "Both");
    EXPECT_EQ(ExportCodecs::fromRawValue("hevc"), std::nullopt);
}

}  // namespace
}  // namespace tavrin
