#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <QImage>

#include "TavrinCore/Foundation/JSONEnumTexts.h"
#include "TavrinCore/Foundation/JSONFields.h"
#include "TavrinCore/Screenshot/ShotColor.h"
#include "TavrinCore/Screenshot/ShotFileReference.h"
#include "TavrinCore/Screenshot/ShotMesh.h"

namespace tavrin {

// The background that fills a styled document behind its card: a colour (or a colour standing for a gradient or
// a mesh) or an image stored in the package.
struct ShotBackground {
    enum class Kind { color, image };

    // A colour's hex text, "gradient:..." , "mesh", a wallpaper name, or a picked file's name.
    std::string id;
    Kind type = Kind::color;
    std::optional<ShotColor> color;
    std::optional<std::string> tooltip;
    std::optional<ShotFileReference> fileReference;
    std::optional<ShotMesh> mesh;

    // A mesh-gradient background from the image's palette: its first colour, adjusted for the intensity, stands
    // for the background; the intensity is stored as given.
    static ShotBackground meshBackground(const QImage& image, double intensity);

    static std::optional<Kind> kindFromText(std::string_view text);
    static std::string_view kindText(Kind kind);

    // Any kind text but "image" reads as a colour. An absent colour, tooltip or file reference is written as null.
    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        using namespace jsonfields;
        visit("id", self.id);
        visit("type", self.type, unknownTextAs(decltype(self.type)::color));
        visit("color", self.color, nullWhenAbsent);
        visit("tooltip", self.tooltip, nullWhenAbsent);
        visit("fileReference", self.fileReference, nullWhenAbsent);
        visit("mesh", self.mesh);
    }
    static ShotBackground decode(const JSONDecoder& decoder);
    JSONTree encode() const;

    bool operator==(const ShotBackground&) const = default;
    std::size_t hashValue() const;
};

template <>
struct JSONEnumTexts<ShotBackground::Kind> {
    static constexpr std::string_view name = "Kind";
    static constexpr std::array<std::pair<ShotBackground::Kind, std::string_view>, 2> texts{
        {{ShotBackground::Kind::color, "color"}, {ShotBackground::Kind::image, "image"}}};
};

}  // namespace tavrin
