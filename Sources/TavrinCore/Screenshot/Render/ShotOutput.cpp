#include "TavrinCore/Screenshot/Render/ShotOutput.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Screenshot/ImageEncoder.h"
#include "TavrinCore/Screenshot/ImageEncoderError.h"
#include "TavrinCore/Screenshot/ShotGradient.h"

namespace tavrin {

ImageFormat ShotOutput::formatForFile(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    if (!ext.empty()) {
        ext.erase(0, 1);
    }
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == "jpg" || ext == "jpeg") {
        return ImageFormat::jpg;
    }
    if (ext == "webp" && ImageFormats::webpAvailable()) {
        return ImageFormat::webp;
    }
    return ImageFormat::png;
}

ShotPackage ShotOutput::save(const ShotPackage& package, const ShotRenderer& renderer,
                             const std::optional<std::filesystem::path>& flattenedTo,
                             const ShotRenderer::Options& options, ImageQuality quality) {
    ShotPackage saved = package;
    ShotDocument document = saved.document;
    const Size size = renderer.layout(document).documentSize;
    document.globals.documentSize = size;
    document = ShotGradient::materialized(document, size, saved);
    saved.document = document;

    const auto preview = renderer.render(document, document.imageRetinaFactor, options);
    if (!preview) {
        saved.removePreview();
    }
    saved.write(preview);
    if (!flattenedTo) {
        return saved;
    }
    const ImageFormat format = formatForFile(*flattenedTo);
    const auto picture = renderer.render(document, document.imageRetinaFactor, options);
    if (!picture) {
        throw ImageEncoderError(ImageEncoderError::Case::encodingFailed);
    }
    const QByteArray bytes = ImageEncoder::data(*picture, format, document.imageRetinaFactor, false, quality);
    AtomicFile::write(*flattenedTo, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return saved;
}

QByteArray ShotOutput::encode(const ShotDocument& document, const ShotRenderer& renderer, ImageFormat format,
                              const ShotRenderer::Options& options, ImageQuality quality) {
    const auto picture = renderer.render(document, document.imageRetinaFactor, options);
    if (!picture) {
        throw ImageEncoderError(ImageEncoderError::Case::encodingFailed);
    }
    return ImageEncoder::data(*picture, format, document.imageRetinaFactor, false, quality);
}

}  // namespace tavrin
