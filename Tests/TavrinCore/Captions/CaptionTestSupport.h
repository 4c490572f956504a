#pragma once

#include <QImage>
#include <QString>

#include <cstdlib>
#include <optional>
#include <string>

#include "TavrinCore/Captions/TranscriptWord.h"
#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin::testing {

// A word of a transcript at index 0.
inline TranscriptWord word(double startMs, double endMs, std::string text, std::optional<std::string> type = std::nullopt,
                           std::optional<bool> hidden = std::nullopt) {
    return {0, startMs, endMs, std::move(text), std::move(type), hidden};
}

// Saves a picture for a person to look at when TAVRIN_CAPTIONS_PICTURES names a folder.
inline void keep(const QImage& image, const char* name) {
    if (const char* folder = std::getenv("TAVRIN_CAPTIONS_PICTURES"); folder != nullptr && *folder != '\0') {
        image.save(QString::fromUtf8(folder) + "/" + name + ".png");
    }
}

// The stage the caption tests lay lines out on.
constexpr Size captionStage{1920, 1080};

}  // namespace tavrin::testing
