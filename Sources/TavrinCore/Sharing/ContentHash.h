#pragma once

#include <QImage>

#include <optional>
#include <string>
#include <string_view>

#include "TavrinCore/Foundation/ClosedRange.h"
#include "TavrinCore/Foundation/JSONTree.h"

namespace tavrin {

// Fingerprints of shared content, so that sharing the same thing again hands out the existing link: SHA-256
// digests written as 64 lowercase hexadecimal digits.
namespace ContentHash {

// A video link export: "tavrin-video-link-v2", the project's JSON without its top-level "updatedAt" (compact,
// sorted keys, "/" escaped), then the project path, the range ("all", or "0.0-1500.0"), the title and, when given,
// "detection:" and the detection version, each after a zero byte. Throws EncodingError for a project that can't be
// written as JSON.
std::string ofVideoLink(const JSONTree& projectJSON, const std::string& projectPath,
                        const std::optional<ClosedRange>& rangeMs, const std::string& title,
                        const std::optional<std::string>& detection);

// A screenshot: "tavrin-share-v2", width and height as little-endian 64-bit integers, then the canonical pixels.
std::string of(const QImage& pixels);

// The digest of exactly these bytes.
std::string of(std::string_view bytes);

// The image drawn into sRGB RGBA bytes with premultiplied alpha, rows of width × 4 bytes from the top, every fully
// transparent pixel 0, 0, 0, 0.
std::string canonicalPixels(const QImage& image);

}  // namespace ContentHash

}  // namespace tavrin
