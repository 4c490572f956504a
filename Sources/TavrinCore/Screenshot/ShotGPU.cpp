#include "TavrinCore/Screenshot/ShotGPU.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "TavrinCore/Render/GPU/GPUContext.h"
#include "TavrinCore/Render/GPU/GPURenderer.h"

namespace tavrin {

namespace {

std::atomic<bool> refusedWork{false};

}  // namespace

void ShotGPU::refuse(bool refused) {
    refusedWork = refused;
}

bool ShotGPU::withRenderer(const std::function<void(GPURenderer&)>& work) {
    if (refusedWork) {
        return false;
    }
    static std::mutex lock;
    static std::once_flag made;
    // Kept for the life of the process: the OpenGL driver may already be gone when static objects are destroyed.
    static GPURenderer* renderer = nullptr;
    std::call_once(made, [] {
        try {
            renderer = new GPURenderer(GPUContext::create());
        } catch (const std::exception&) {
            renderer = nullptr;
        }
    });
    if (renderer == nullptr) {
        return false;
    }
    const std::lock_guard guard(lock);
    work(*renderer);
    return true;
}

}  // namespace tavrin
