#pragma once

#include <filesystem>
#include <optional>

#include <QByteArray>

#include "TavrinCore/Screenshot/ImageFormat.h"
#include "TavrinCore/Screenshot/Render/ShotRenderer.h"
#include "TavrinCore/Screenshot/ShotPackage.h"

namespace tavrin {

// Turns an edited screenshot document into lasting output: its package with a fresh preview, and the finished
// picture as an image file or as encoded bytes. The output has the document's size in points times its retina
// factor in pixels.
namespace ShotOutput {

// Records the document's size, stores a gradient background as a picture in the package and writes the package
// with a fresh preview (a rendering that fails leaves no preview at all rather than an out-of-date one). With a
// file, also writes the finished picture there atomically, in the format its extension names (PNG for any
// other, and for WebP where WebP cannot be written). Answers the package as saved; the package passed in is not
// changed. Throws ShotPackageError, ImageEncoderError (encodingFailed when the picture cannot be rendered) and
// AtomicFileError; the package is on disk before the file is attempted.
ShotPackage save(const ShotPackage& package, const ShotRenderer& renderer,
                 const std::optional<std::filesystem::path>& flattenedTo, const ShotRenderer::Options& options,
                 ImageQuality quality);

// The finished picture encoded. Throws ImageEncoderError.
QByteArray encode(const ShotDocument& document, const ShotRenderer& renderer, ImageFormat format,
                  const ShotRenderer::Options& options, ImageQuality quality);

// The format a file of this name is written in.
ImageFormat formatForFile(const std::filesystem::path& file);

}  // namespace ShotOutput

}  // namespace tavrin
