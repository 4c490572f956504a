#pragma once

#include <filesystem>
#include <vector>

#include <QImage>

#include "TavrinCore/Screenshot/ShotDocument.h"
#include "TavrinCore/Screenshot/ShotObject.h"
#include "TavrinCore/Screenshot/ShotPackage.h"
#include "TavrinCore/Screenshot/ShotPreferences.h"

namespace tavrin {

// Covers private information on a fresh capture with redaction objects.
namespace ShotAutoRedact {

// Appends the redaction objects to the document; with any, first gives the document the remembered redaction
// look and strength where it has none.
void apply(const std::vector<ShotObject>& objects, ShotDocument& document, const ShotPreferences& prefs);
// A new package of the capture as PNG with the redactions applied, written without a preview.
ShotPackage plainDocument(const std::filesystem::path& url, const QImage& raw, double retinaFactor,
                          const std::vector<ShotObject>& objects, const ShotPreferences& prefs);

}  // namespace ShotAutoRedact

}  // namespace tavrin
