#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "TavrinCore/Render/GPU/GPUProgram.h"
#include "TavrinCore/Render/GPU/RefPtr.h"
#include "TavrinCore/Render/GPU/TexturePool.h"

namespace tavrin {

// An OpenGL 4.3 core context over EGL with no window: Mesa's surfaceless platform when it is there (headless
// render, export and tests), else the default display. It owns the texture pool, the compiled programs and the few
// objects every pass shares. One thread uses it at a time, inside a Scope.
class GPUContext {
public:
    // An existing EGL context on the same display whose objects this context shares (the preview widget's).
    struct Sharing {
        void* display = nullptr;
        void* context = nullptr;
    };

    // Throws StudioError (render) when no EGL display or OpenGL 4.3 core context can be had.
    static std::shared_ptr<GPUContext> create();
    static std::shared_ptr<GPUContext> create(Sharing sharing);
    ~GPUContext();
    GPUContext(const GPUContext&) = delete;
    GPUContext& operator=(const GPUContext&) = delete;

    // Makes the context current on this thread for its lifetime and restores whatever was current before.
    class Scope {
    public:
        explicit Scope(GPUContext& context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        void* previousDisplay_;
        void* previousContext_;
        void* previousDraw_;
        void* previousRead_;
    };

    void* nativeDisplay() const { return display_; }
    void* nativeContext() const { return context_; }
    // The OpenGL renderer string, such as "llvmpipe (LLVM 15.0.6, 256 bits)".
    const std::string& rendererName() const { return renderer_; }
    bool isSoftwareRenderer() const;

    TexturePool& textures() { return *pool_; }
    // The program cached under key, compiled from makeSource() on first use; a failed compile throws StudioError
    // (render) with the log every time it is asked for again.
    GPUProgram& program(std::string_view key, const std::function<std::string()>& makeSource);
    // Compiles now and reports the failure log instead of throwing; empty when the program is fine.
    std::string check(std::string_view key, const std::function<std::string()>& makeSource);

    unsigned framebuffer() const { return framebuffer_; }
    unsigned vertexArray() const { return vertexArray_; }

private:
    GPUContext() = default;

    void* display_ = nullptr;
    void* context_ = nullptr;
    std::string renderer_;
    RefPtr<TexturePool> pool_;
    std::map<std::string, std::unique_ptr<GPUProgram>, std::less<>> programs_;
    std::map<std::string, std::string, std::less<>> failures_;
    unsigned framebuffer_ = 0;
    unsigned vertexArray_ = 0;
};

}  // namespace tavrin
