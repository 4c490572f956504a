#pragma once

#include <cstdint>
#include <vector>

#include "TavrinCore/Export/PixelBuffer.h"

namespace tavrin {

// A software H.264 encoder that encodes whole runs of frames for a video encoder, whose output is spliced into
// the hardware stream. The video encoder is its only caller:
// - parameterSets() is read once, under the encoder's lock, when the first hardware sample arrives; it must not
//   block, and the sets (ids 0) must describe every run the lane produces.
// - encodeRun() gets 1 to 8 frames of one run, from a worker thread, never two calls at once. startsRun: the
//   first frame must come out as an IDR picture that refers to nothing before it; otherwise the batch continues
//   the run of the previous call, which succeeded, with the same qp, and the lane keeps its references. It
//   answers the pictures as one Annex B byte string: exactly one picture per frame, in order, made only of slices
//   (and repeats of its own SPS and PPS). Any thrown error, or no answer within 5 s, retires the lane.
// - cancel() (on every lane when the encoder is cancelled, and when the lane is retired for any reason but a
//   time-out) and abandon() (a retirement for a time-out) may come from any thread, also during a call, and
//   never throw; a call in progress or started later ends promptly with an error.
class CPUEncoderLane {
public:
    struct ParameterSets {
        std::vector<std::uint8_t> sps;
        std::vector<std::uint8_t> pps;
        bool operator==(const ParameterSets&) const = default;
    };

    virtual ~CPUEncoderLane() = default;

    virtual ParameterSets parameterSets() const = 0;
    virtual std::vector<std::uint8_t> encodeRun(const std::vector<PixelBuffer>& frames, bool startsRun, int qp) = 0;
    virtual void cancel() = 0;
    // Stops a lane whose call did not answer in time, without waiting for that call.
    virtual void abandon() { cancel(); }
};

// How runs go to software lanes: cpuOnly gives every run that may go to one to the live lanes in turn; split
// gives a run to the least loaded lane only when it is less loaded than the least busy hardware lane.
enum class CPULaneAssignment { cpuOnly, split };

}  // namespace tavrin
