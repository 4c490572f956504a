#include "TavrinCore/Render/GPU/GPUContext.h"

#include <cstring>

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "TavrinCore/Foundation/StudioError.h"

namespace tavrin {

namespace {

bool hasExtension(const char* list, const char* name) {
    if (!list) {
        return false;
    }
    const std::size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0')) {
            return true;
        }
    }
    return false;
}

EGLDisplay openDisplay() {
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) {
            return display;
        }
    }
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) {
        return display;
    }
    return EGL_NO_DISPLAY;
}

std::string eglFailure(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", unsigned(eglGetError()));
    return std::string(what) + " (EGL error " + code + ")";
}

}  // namespace

std::shared_ptr<GPUContext> GPUContext::create() { return create(Sharing{}); }

std::shared_ptr<GPUContext> GPUContext::create(Sharing sharing) {
    std::shared_ptr<GPUContext> gpu(new GPUContext());
    EGLDisplay display = sharing.display ? EGLDisplay(sharing.display) : openDisplay();
    if (display == EGL_NO_DISPLAY) {
        throw StudioError::render(eglFailure("no EGL display"));
    }
    if (sharing.display && !eglInitialize(display, nullptr, nullptr)) {
        throw StudioError::render(eglFailure("the shared EGL display does not initialise"));
    }
    gpu->display_ = display;
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    if (!hasExtension(extensions, "EGL_KHR_surfaceless_context") ||
        !hasExtension(extensions, "EGL_KHR_no_config_context")) {
        throw StudioError::render("the EGL display offers no context without a surface");
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        throw StudioError::render(eglFailure("no desktop OpenGL through EGL"));
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 4,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR,
                                          sharing.context ? EGLContext(sharing.context) : EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        throw StudioError::render(eglFailure("no OpenGL 4.3 core context"));
    }
    gpu->context_ = context;

    Scope scope(*gpu);
    gpu->renderer_ = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    gpu->pool_ = RefPtr<TexturePool>(new TexturePool());
    GLuint objects[1] = {};
    glGenFramebuffers(1, objects);
    gpu->framebuffer_ = objects[0];
    glGenVertexArrays(1, objects);
    gpu->vertexArray_ = objects[0];
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    return gpu;
}

GPUContext::~GPUContext() {
    if (context_) {
        {
            Scope scope(*this);
            programs_.clear();
            if (pool_) {
                pool_->detach();
            }
            GLuint framebuffer = framebuffer_;
            GLuint vertexArray = vertexArray_;
            glDeleteFramebuffers(1, &framebuffer);
            glDeleteVertexArrays(1, &vertexArray);
        }
        eglDestroyContext(EGLDisplay(display_), EGLContext(context_));
    }
    // The display stays initialised: EGL counts no references, and other contexts of the process may use it.
}

GPUContext::Scope::Scope(GPUContext& gpu)
    : previousDisplay_(eglGetCurrentDisplay()),
      previousContext_(eglGetCurrentContext()),
      previousDraw_(eglGetCurrentSurface(EGL_DRAW)),
      previousRead_(eglGetCurrentSurface(EGL_READ)) {
    if (previousContext_ != gpu.context_ &&
        !eglMakeCurrent(EGLDisplay(gpu.display_), EGL_NO_SURFACE, EGL_NO_SURFACE, EGLContext(gpu.context_))) {
        throw StudioError::render(eglFailure("the OpenGL context cannot be made current"));
    }
}

GPUContext::Scope::~Scope() {
    if (previousContext_ == eglGetCurrentContext()) {
        return;
    }
    if (previousContext_ != EGL_NO_CONTEXT) {
        eglMakeCurrent(EGLDisplay(previousDisplay_), EGLSurface(previousDraw_), EGLSurface(previousRead_),
                       EGLContext(previousContext_));
    } else {
        eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
}

bool GPUContext::isSoftwareRenderer() const {
    return renderer_.find("llvmpipe") != std::string::npos || renderer_.find("softpipe") != std::string::npos ||
           renderer_.find("swrast") != std::string::npos;
}

GPUProgram& GPUContext::program(std::string_view key, const std::function<std::string()>& makeSource) {
    if (auto found = programs_.find(key); found != programs_.end()) {
        return *found->second;
    }
    if (auto failed = failures_.find(key); failed != failures_.end()) {
        throw StudioError::render(failed->second);
    }
    try {
        auto compiled = std::make_unique<GPUProgram>(key, makeSource());
        return *programs_.emplace(std::string(key), std::move(compiled)).first->second;
    } catch (const StudioError& error) {
        failures_.emplace(std::string(key), error.detail());
        throw;
    }
}

std::string GPUContext::check(std::string_view key, const std::function<std::string()>& makeSource) {
    try {
        program(key, makeSource);
        return {};
    } catch (const StudioError& error) {
        return error.detail();
    }
}

}  // namespace tavrin
