#pragma once

#include <cstddef>
#include <optional>
#include <string>


#include <QImage>

#include "TavrinCore/Foundation/JSONCoding.h"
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

    static ShotBackground decode(const JSONDecoder& decoder);
    JSONTree encode() const;

    bool operator==(const ShotBackground&) const = default;
    std::size_t hashValue() const;
};

}  // namespace tavrin
