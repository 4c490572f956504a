#include "TavrinCore/Screenshot/ShotAutoRedact.h"

#include "TavrinCore/Screenshot/DeviceShotDocument.h"

namespace tavrin::ShotAutoRedact {

void apply(const std::vector<ShotObject>& objects, ShotDocument& document, const ShotPreferences& prefs) {
    if (objects.empty()) {
        return;
    }
    if (!document.globals.pixelateStyle) {
        document.globals.pixelateStyle = prefs.annotateLastPixelateStyle();
    }
    if (!document.globals.pixelateIntensity) {
        document.globals.pixelateIntensity = prefs.annotatePixelateIntensity();
    }
    document.objects.insert(document.objects.end(), objects.begin(), objects.end());
}

ShotPackage plainDocument(const std::filesystem::path& url, const QImage& raw, double retinaFactor,
                          const std::vector<ShotObject>& objects, const ShotPreferences& prefs) {
    ShotPackage package = ShotPackage::create(url, DeviceShotDocument::pngData(raw), "png", retinaFactor);
    apply(objects, package.document, prefs);
    package.write();
    return package;
}

}  // namespace tavrin::ShotAutoRedact
