#pragma once

#include <string>

#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Model/ClipSource.h"

namespace tavrin::testing {

// A tree as compact JSON text.
inline std::string text(const JSONTree& tree) {
    return JSONTree::data(tree, false);
}

// A video clip "clips/<id>.mp4" fitted into the frame.
inline ClipSource clip(std::string id, double baseMs, double durationMs) {
    return ClipSource(id, ClipSource::Kind::video, "clips/" + id + ".mp4", id + ".mp4", baseMs, durationMs,
                      ClipFit::fit);
}

}  // namespace tavrin::testing
