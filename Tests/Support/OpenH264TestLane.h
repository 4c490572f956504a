#pragma once

#include <atomic>
#include <memory>

#include "TavrinCore/Export/CPUEncoderLane.h"

class ISVCEncoder;

namespace tavrin::testing {

// A software lane made of the system's OpenH264 library (loaded at run time), set up the way the export's
// OpenH264 lanes are: High profile, CABAC, one slice a picture, a fixed quantiser, constant parameter-set ids.
class OpenH264TestLane : public CPUEncoderLane {
public:
    // Nothing when the library is not installed or does not take the settings.
    static std::unique_ptr<OpenH264TestLane> open(int width, int height, double fps, int qp);
    ~OpenH264TestLane() override;

    ParameterSets parameterSets() const override { return sets_; }
    std::vector<std::uint8_t> encodeRun(const std::vector<PixelBuffer>& frames, bool startsRun, int qp) override;
    void cancel() override { cancelled_ = true; }

private:
    OpenH264TestLane() = default;

    ISVCEncoder* encoder_ = nullptr;
    void (*destroy_)(ISVCEncoder*) = nullptr;
    int width_ = 0;
    int height_ = 0;
    int qp_ = 0;
    long long timestamp_ = 0;
    ParameterSets sets_;
    std::atomic<bool> cancelled_{false};
    std::vector<std::uint8_t> planes_;
};

}  // namespace tavrin::testing
