#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>

#include "TavrinCore/TextCapture/RecognizedContent.h"

namespace tavrin {

class TextReader;

// Reads a picked screen area: its QR codes when it has any, else its printed text, cleaned up. The calls block;
// run them off the main thread.
namespace TextRecognition {

inline constexpr int maximumWidth = 6000;
inline constexpr int maximumHeight = 3000;
// Smaller pictures are not read at all.
inline constexpr int minimumSide = 4;
// Text lower than this many points is left out.
inline constexpr double minimumTextPoints = 6;

// The readers of the two text passes: the accurate one first, the fast one only when the first finds nothing
// (none: no second pass).
struct Readers {
    const TextReader& accurate;
    const TextReader* fast = nullptr;
};

// None when nothing was found or the picture is under 4 pixels on a side (then nothing is read).
std::optional<RecognizedContent> recognize(const QImage& picture, double retinaFactor, const Readers& readers);
// With the private-information scanner's Tesseract reader.
std::optional<RecognizedContent> recognize(const QImage& picture, double retinaFactor);

bool isTooLarge(int width, int height);
// The lowest text height read, as a fraction of the picture's height in pixels (at least 1).
float minimumTextHeight(double retinaFactor, int imageHeight);
// Line breaks become spaces; over 120 characters the text is cut to 107 and "..." added.
std::string preview(std::string_view text);
// The lines joined by line breaks, fullwidth punctuation made plain and double spaces single.
std::string joined(const std::vector<std::string>& lines);

// The messages of the QR codes in the picture, in the reader's order, one a line; empty when there are none.
std::string qrMessages(const QImage& picture);
// The text the reader finds, without words lower than the minimum text height, joined; empty when reading fails.
std::string recognizeText(const QImage& picture, const TextReader& reader, double retinaFactor);

}  // namespace TextRecognition

}  // namespace tavrin
