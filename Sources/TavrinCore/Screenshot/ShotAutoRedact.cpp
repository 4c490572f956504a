#include "TavrinCore/Screenshot/ShotAutoRedact.h"

#include "TavrinCore/Screenshot/DeviceShotDocument.h"

namespace tavrin::ShotAutoRedact {

std::vector<ShotObject> scanIfEnabled(const QImage& image, double retinaFactor, const ShotPreferences& prefs,
                                      const CoverScan& scan) {
    if (!prefs.hidePrivateInfo()) {
        return {};
    }
    std::vector<Rect> covers;
    try {
        covers = scan(image, true, 8);
    } catch (const std::exception&) {
        return {};
    }
    return redactions(covers, image.height(), retinaFactor);
}

std::vector<ShotObject> redactions(const std::vector<Rect>& covers, double imagePixelHeight, double retinaFactor) {
    const double r = std::max(1.0, retinaFactor);
    const double height = imagePixelHeight / r;
    std::vector<ShotObject> objects;
    objects.reserve(covers.size());
    for (const Rect& cover : covers) {
        objects.push_back(ShotObject::redact({cover.minX() / r, height - cover.maxY() / r},
                                             {cover.maxX() / r, height - cover.minY() / r}));
    }
    return objects;
}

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

ShotPackage plainDocument(const std::filesystem::path& path, const QImage& raw, double retinaFactor,
                          const std::vector<ShotObject>& objects, const ShotPreferences& prefs) {
    ShotPackage package = ShotPackage::create(path, DeviceShotDocument::pngData(raw), "png", retinaFactor);
    apply(objects, package.document, prefs);
    package.write();
    return package;
}

}  // namespace tavrin::ShotAutoRedact
