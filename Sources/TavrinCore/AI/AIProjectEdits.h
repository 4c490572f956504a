#pragma once

#include <optional>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

class ProjectDocument;

// The lookups AI edits share with the rest of the program.
namespace AIProjectEdits {

// The recording's size in points: the capture bounds of the first screen session, or its video's size when the two
// differ in shape by 0.02 or more or there are no usable bounds; nothing when neither is known.
std::optional<Size> recordingSize(const ProjectDocument& document);

}  // namespace AIProjectEdits

}  // namespace tavrin
