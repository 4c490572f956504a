#pragma once

#include <filesystem>

namespace tavrin {

// Frames a saved tutorial take in place: from its tutorial.json and its window track, a crop around the windows the
// steps acted in and zooms onto each window and target, written into the project.
namespace TutorialTakeFraming {

// True when the project was framed and saved; false, leaving it untouched, when there is nothing to frame (no
// tutorial timeline or no step frames, no scenes, no known recording size). Throws when the project cannot be
// opened or saved.
bool apply(const std::filesystem::path& package);

}  // namespace TutorialTakeFraming

}  // namespace tavrin
