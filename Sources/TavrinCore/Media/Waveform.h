#pragma once

#include <filesystem>
#include <vector>

namespace tavrin {

// The loudness of a file's first audio track as one peak per bucket of source time, normalised so that the
// loudest bucket is 1 (unless the whole file stays under 5 % of full scale).
struct Waveform {
    std::vector<float> peaks;
    double msPerBucket = 0;

    // Decodes the first audio track once, as 8 kHz mono 16-bit samples. A file without audio gives no peaks;
    // a file that can't be opened throws MediaError; a decoding failure part way keeps the buckets completed.
    static Waveform load(const std::filesystem::path& url, double msPerBucket);
    // The peak of the bucket holding a source time; 0 outside the peaks.
    float peakAtSource(double ms) const;
};

}  // namespace tavrin
