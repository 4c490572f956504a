#include "TavrinCore/Screenshot/ShotBackground.h"

#include <functional>

#include "TavrinCore/Foundation/HashCombine.h"
#include "TavrinCore/Render/Mesh/MeshColor.h"
#include "TavrinCore/Render/Mesh/MeshIntensity.h"
#include "TavrinCore/Render/Mesh/MeshPaletteExtractor.h"

namespace tavrin {

ShotBackground ShotBackground::meshBackground(const QImage& image, double intensity) {
    MeshPalette palette = MeshIntensity::apply(MeshPaletteExtractor::palette(image), intensity);
    // A picture without any colour stands for the fallback palette's first colour.
    if (palette.colors.empty()) {
        palette = MeshIntensity::apply(MeshPalette::fallback(), intensity);
    }
    const Float3 srgb = MeshColor::srgbFromLinear(palette.colors.front());
    ShotBackground background;
    background.id = "mesh";
    background.type = Kind::color;
    background.color = ShotColor{srgb.x, srgb.y, srgb.z, 1};
    background.mesh = ShotMesh{intensity};
    return background;
}

std::optional<ShotBackground::Kind> ShotBackground::kindFromText(std::string_view text) {
    return enumFromText<Kind>(text);
}

std::string_view ShotBackground::kindText(Kind kind) { return enumText(kind); }

ShotBackground ShotBackground::decode(const JSONDecoder& decoder) { return decodeFields<ShotBackground>(decoder); }

JSONTree ShotBackground::encode() const { return encodeFields(*this); }

std::size_t ShotBackground::hashValue() const {
    std::size_t seed = std::hash<std::string>{}(id);
    hashCombine(seed, static_cast<double>(std::hash<std::string_view>{}(kindText(type))));
    hashCombine(seed, color ? static_cast<double>(color->hashValue()) : -1.0);
    hashCombine(seed, tooltip ? static_cast<double>(std::hash<std::string>{}(*tooltip)) : -1.0);
    hashCombine(seed, fileReference ? static_cast<double>(fileReference->hashValue()) : -1.0);
    hashCombine(seed, mesh ? mesh->intensity : -1.0);
    return seed;
}

}  // namespace tavrin
