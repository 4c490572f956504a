#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tavrin {

// The loudness of a file's first audio track as one peak per bucket of source time, normalised so that the
// loudest bucket is 1 (unless the whole file stays under 5 % of full scale).
struct Waveform {
    // 8 kHz mono 16-bit samples in, one peak per full bucket out.
    class Builder {
    public:
        explicit Builder(double msPerBucket);
        void add(const std::int16_t* samples, int count);
        // The peaks of the full buckets, normalised; a started bucket is dropped.
        Waveform finish();

    private:
        double msPerBucket_;
        std::int64_t samplesPerBucket_;
        std::vector<float> peaks_;
        int peak_ = 0;
        std::int64_t count_ = 0;
    };

    static constexpr int sampleRate = 8000;

    std::vector<float> peaks;
    double msPerBucket = 0;

    // Decodes the first audio track once, as 8 kHz mono 16-bit samples. A file without audio gives no peaks;
    // a file that can't be opened throws MediaError; a decoding failure part way keeps the buckets completed.
    static Waveform load(const std::filesystem::path& path, double msPerBucket);
    // The peak of the bucket holding a source time; 0 outside the peaks.
    float peakAtSource(double ms) const;
};

}  // namespace tavrin
