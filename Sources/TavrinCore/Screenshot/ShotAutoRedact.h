#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include <QImage>

#include "TavrinCore/Screenshot/ShotDocument.h"
#include "TavrinCore/Screenshot/ShotObject.h"
#include "TavrinCore/Screenshot/ShotPackage.h"
#include "TavrinCore/Screenshot/ShotPreferences.h"

namespace tavrin {

// Covers private information on a fresh capture with redaction objects.
namespace ShotAutoRedact {

// The private-information scanner's pass over a capture: the rectangles to cover in image pixels (origin at the
// top-left, y down), each grown by expandPixels, faces included when asked. May throw when reading text fails.
using CoverScan = std::function<std::vector<Rect>(const QImage& image, bool detectFaces, double expandPixels)>;

// Redaction objects for the private information of a fresh capture: none when the user turned the covering off
// or the scan fails; faces are covered too and every cover grows by 8 pixels.
std::vector<ShotObject> scanIfEnabled(const QImage& image, double retinaFactor, const ShotPreferences& prefs,
                                      const CoverScan& scan);
// One redaction per cover rectangle (image pixels, top-left origin), in document points with y up.
std::vector<ShotObject> redactions(const std::vector<Rect>& covers, double imagePixelHeight, double retinaFactor);

// Appends the redaction objects to the document; with any, first gives the document the remembered redaction
// look and strength where it has none.
void apply(const std::vector<ShotObject>& objects, ShotDocument& document, const ShotPreferences& prefs);
// A new package of the capture as PNG with the redactions applied, written without a preview.
ShotPackage plainDocument(const std::filesystem::path& path, const QImage& raw, double retinaFactor,
                          const std::vector<ShotObject>& objects, const ShotPreferences& prefs);

}  // namespace ShotAutoRedact

}  // namespace tavrin
