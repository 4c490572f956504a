#pragma once

#include <functional>

namespace tavrin {

class GPURenderer;

// The one GPU renderer that screenshot work shares, made on first use. Work runs on it one call at a time; on a
// machine without a usable OpenGL context the work is not run.
namespace ShotGPU {

// Runs the work with the renderer and answers true, or answers false without running it when there is none.
bool withRenderer(const std::function<void(GPURenderer&)>& work);

// While refused, withRenderer answers false as on a machine without OpenGL, so that every fallback can be seen.
void refuse(bool refused);

}  // namespace ShotGPU

}  // namespace tavrin
