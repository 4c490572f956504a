#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <vector>

#include "TavrinCore/Model/ClipSource.h"
#include "TavrinCore/Model/SceneLayout.h"
#include "TavrinCore/Model/SceneMask.h"
#include "TavrinCore/Model/Slice.h"
#include "TavrinCore/Model/ZoomRange.h"

namespace tavrin {

class ProjectDocument;

// What an imported clip brings: its source, placed on the source axis, and the items that play it.
struct ClipImportResult {
    ClipSource source;
    std::vector<Slice> slices;
    // Carried over from an imported project; empty otherwise.
    std::vector<ZoomRange> zooms;
    std::vector<SceneLayout> layouts;
    std::vector<SceneMask> masks;
};

// Turns a file the user drops or picks into a clip of an open project: a still image, a movie, an animated GIF
// (converted to an H.264 movie) or another project package, copied into the package's "clips/" folder. The
// document is only read; the caller adds the source and inserts the items.
namespace ClipImport {

// Extensions that name pictures and movies, in small letters.
extern const std::vector<std::string_view> imageExtensions;
extern const std::vector<std::string_view> movieExtensions;

// The kind a file would be imported as, or none.
std::optional<ClipSource::Kind> kind(const std::filesystem::path& path);

// Copies or converts the file to "clips/<new id>.<extension>" and describes it, placed at `baseMs` or, without
// one, at the next free minute of the source axis. Throws StudioError invalidFormat "unsupported file <name>"
// (nothing written), "can't read the image <name>"; StudioError missingMedia "no video in <name>"; the GIF
// conversion's, the probe's, the project document's and the file system's errors. The copy is removed when a
// step after it fails.
ClipImportResult importClip(const std::filesystem::path& path, const ProjectDocument& document,
                            std::optional<double> baseMs = std::nullopt, std::stop_token stop = {});

}  // namespace ClipImport

}  // namespace tavrin
