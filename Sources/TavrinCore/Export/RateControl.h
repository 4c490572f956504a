#pragma once

#include <optional>

#include "TavrinCore/Export/ExportCodec.h"
#include "TavrinCore/Export/ExportQuality.h"

namespace tavrin {

// How an encoder spends bits: a constant quantiser per frame, a quality between 0 and 1, or an average bit rate
// in bits per second; and the numbers that turn an export quality into these settings. Equal when the case and
// the payload are equal.
class RateControl {
public:
    enum class Kind { quantizer, quality, bitrate };

    static RateControl quantizer(int q) { return {Kind::quantizer, static_cast<double>(q)}; }
    static RateControl quality(double value) { return {Kind::quality, value}; }
    static RateControl bitrate(double bitsPerSecond) { return {Kind::bitrate, bitsPerSecond}; }

    Kind kind() const { return kind_; }
    // The payload: the quantiser, the quality or the bit rate.
    double value() const { return value_; }
    int quantizerValue() const { return static_cast<int>(value_); }

    // Seconds per run of frames that starts with a key frame.
    double keyFrameInterval(int width, int height) const;

    // floor(fps × width × height × the quality's bits per pixel and frame).
    static double bitrate(int width, int height, double fps, ExportQuality quality);
    // The quality value of a quantiser of the quality table for H.264 or HEVC; nothing otherwise.
    static std::optional<double> quality(int quantizer, ExportCodec codec);
    // The software lanes' quantiser; the height does not change it.
    static int openH264QP(ExportQuality quality, int height);

    bool operator==(const RateControl&) const = default;

private:
    RateControl(Kind kind, double value) : kind_(kind), value_(value) {}

    Kind kind_;
    double value_;
};

}  // namespace tavrin
