#pragma once

#include <string>

#include "TavrinCore/Export/CompressionSession.h"

namespace tavrin {

// Sessions made of libavcodec encoders: h264_vaapi / hevc_vaapi when a VA-API render node opens and the encoder
// initialises, else libx264 / libx265 in this process. Quantiser sessions encode every frame at a constant QP;
// a forced key frame is an IDR picture; frames are never reordered. Each session takes its share of the
// processor's threads, so that the sessions of one encoder together use every core without oversubscribing it.
class LibavSessionFactory : public CompressionSessionFactory {
public:
    struct Options {
        // Try VA-API before the software encoders.
        bool allowVAAPI = true;
        std::string x264Preset = "veryfast";
        std::string x265Preset = "superfast";
    };

    LibavSessionFactory() : LibavSessionFactory(Options{}) {}
    explicit LibavSessionFactory(Options options) : options_(std::move(options)) {}

    // The factory the export uses.
    static LibavSessionFactory& shared();

    std::unique_ptr<CompressionSession> make(ExportCodec codec, int width, int height,
                                             bool lowLatencyRateControl) override;

    // Whether a VA-API render node opened in this process.
    static bool hasVAAPIDevice();

private:
    Options options_;
};

}  // namespace tavrin
