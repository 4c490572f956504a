#pragma once

#include <memory>

#include "GPUTestSupport.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Assets/AssetLibrary.h"
#include "TavrinCore/Render/FrameCompositor.h"

namespace tavrin::testing {

// CPU versions of the compositor's own kernels, for the reference renderer.
void addCompositorKernels(ReferenceRenderer& reference);

// A compositor over the shared renderer and an asset library whose built-in wallpapers live in a temporary folder
// ("Test/stripes.png": 100 × 50, red on the left tenth, blue on the right tenth, green between).
struct CompositorFixture {
    TemporaryDirectory folder;
    std::unique_ptr<AssetLibrary> assets;
    std::unique_ptr<FrameCompositor> compositor;
    std::shared_ptr<GPURenderer> renderer;

    CompositorFixture();
    static QImage stripes();
};

// The window shadow's inputs for a screen placed by an 16:9 layout at 320 × 180 with padding 0.1.
FrameCompositor::ShadowInputs shadowInputs(const GPUImage& backdrop);

}  // namespace tavrin::testing
