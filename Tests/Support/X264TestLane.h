#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "TavrinCore/Export/CPUEncoderLane.h"
#include "TavrinCore/Media/FFmpegHandles.h"

namespace tavrin::testing {

// A software lane made of libx264 with settings of its own, so that its parameter sets differ from those of the
// hardware sessions: High profile with CABAC, no weighted prediction, no B-frames, several slices a picture.
// Its output holds slices only (x264's version message is left out).
class X264TestLane : public CPUEncoderLane {
public:
    struct Settings {
        int width = 128;
        int height = 96;
        double fps = 30;
        int qp = 22;
        std::string preset = "medium";
        int slices = 3;
        int references = 2;
    };

    explicit X264TestLane(Settings settings);

    ParameterSets parameterSets() const override { return sets_; }
    std::vector<std::uint8_t> encodeRun(const std::vector<PixelBuffer>& frames, bool startsRun, int qp) override;
    void cancel() override { ++cancels; cancelled_ = true; }

    std::atomic<int> calls{0};
    std::atomic<int> cancels{0};
    std::atomic<int> framesEncoded{0};
    std::atomic<int> largestBatch{0};

private:
    Settings settings_;
    ffmpeg::CodecContext context_;
    ParameterSets sets_;
    std::atomic<bool> cancelled_{false};
    bool continuable_ = false;
    std::int64_t nextPts_ = 0;
};

}  // namespace tavrin::testing
