#include "TavrinCore/Render/GPU/TexturePool.h"

#include <epoxy/gl.h>

#include "TavrinCore/Foundation/StudioError.h"

namespace tavrin {

namespace {

struct FormatInfo {
    GLenum internalFormat;
};

FormatInfo info(GPUPixelFormat format) {
    switch (format) {
        case GPUPixelFormat::rgba16f: return {GL_RGBA16F};
        case GPUPixelFormat::rgba32f: return {GL_RGBA32F};
        case GPUPixelFormat::rgba8: return {GL_RGBA8};
        case GPUPixelFormat::r8: return {GL_R8};
        case GPUPixelFormat::rg8: return {GL_RG8};
        case GPUPixelFormat::r16: return {GL_R16};
        case GPUPixelFormat::rg16: return {GL_RG16};
    }
    return {GL_RGBA16F};
}

int roundedUp(int value) {
    const int step = value <= 256 ? 16 : 64;
    return (value + step - 1) / step * step;
}

}  // namespace

std::size_t bytesPerPixel(GPUPixelFormat format) {
    switch (format) {
        case GPUPixelFormat::rgba16f: return 8;
        case GPUPixelFormat::rgba32f: return 16;
        case GPUPixelFormat::rgba8: return 4;
        case GPUPixelFormat::r8: return 1;
        case GPUPixelFormat::rg8: return 2;
        case GPUPixelFormat::r16: return 2;
        case GPUPixelFormat::rg16: return 4;
    }
    return 8;
}

void GPUTexture::release() const {
    if (dropReference()) {
        pool_->giveBack(const_cast<GPUTexture*>(this));
    }
}

TexturePool::TexturePool(std::size_t maxIdleTextures) : maxIdle_(maxIdleTextures) { idle_.reserve(maxIdle_ + 16); }

TexturePool::~TexturePool() = default;

void TexturePool::release() const {
    if (dropReference()) {
        delete this;
    }
}

GPUTextureRef TexturePool::acquire(int width, int height, GPUPixelFormat format) {
    if (GPUTextureRef found = find(width, height, format, false)) {
        return found;
    }
    return create(roundedUp(width), roundedUp(height), format);
}

GPUTextureRef TexturePool::acquireExact(int width, int height, GPUPixelFormat format) {
    if (GPUTextureRef found = find(width, height, format, true)) {
        return found;
    }
    return create(width, height, format);
}

GPUTextureRef TexturePool::find(int width, int height, GPUPixelFormat format, bool exact) {
    if (width <= 0 || height <= 0) {
        throw StudioError::render("texture of " + std::to_string(width) + "×" + std::to_string(height) + " pixels");
    }
    std::vector<GPUTexture*> excess;
    GPUTexture* best = nullptr;
    {
        std::lock_guard lock(mutex_);
        std::size_t bestIndex = idle_.size();
        long bestArea = 0;
        for (std::size_t i = 0; i < idle_.size(); ++i) {
            const GPUTexture* t = idle_[i];
            if (t->format_ != format) {
                continue;
            }
            const bool fits = exact ? (t->width_ == width && t->height_ == height)
                                    : (t->width_ >= width && t->height_ >= height && t->width_ <= width * 3 / 2 + 64 &&
                                       t->height_ <= height * 3 / 2 + 64);
            const long area = long(t->width_) * t->height_;
            if (fits && (!best || area < bestArea)) {
                best = idle_[i];
                bestIndex = i;
                bestArea = area;
            }
        }
        if (best) {
            idle_.erase(idle_.begin() + long(bestIndex));
        }
        while (idle_.size() > maxIdle_) {
            excess.push_back(idle_.front());
            idle_.erase(idle_.begin());
        }
    }
    for (GPUTexture* t : excess) {
        glDeleteTextures(1, &t->id_);
        delete t;
        release();
    }
    if (!best) {
        return {};
    }
    best->retain();
    return GPUTextureRef::adopt(best);
}

GPUTextureRef TexturePool::create(int width, int height, GPUPixelFormat format) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexStorage2D(GL_TEXTURE_2D, 1, info(format).internalFormat, width, height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        glDeleteTextures(1, &id);
        throw StudioError::render("could not make a texture of " + std::to_string(width) + "×" +
                                  std::to_string(height) + " pixels (OpenGL error " + std::to_string(error) + ")");
    }
    retain();
    {
        std::lock_guard lock(mutex_);
        ++created_;
    }
    auto* texture = new GPUTexture(this, id, width, height, format);
    texture->retain();
    return GPUTextureRef::adopt(texture);
}

void TexturePool::giveBack(GPUTexture* texture) {
    std::unique_lock lock(mutex_);
    if (detached_) {
        lock.unlock();
        delete texture;
        release();
        return;
    }
    idle_.push_back(texture);
}

std::size_t TexturePool::createdCount() const {
    std::lock_guard lock(mutex_);
    return created_;
}

std::size_t TexturePool::idleCount() const {
    std::lock_guard lock(mutex_);
    return idle_.size();
}

void TexturePool::purge() {
    std::vector<GPUTexture*> idle;
    {
        std::lock_guard lock(mutex_);
        idle.swap(idle_);
        idle_.reserve(maxIdle_ + 16);
    }
    for (GPUTexture* t : idle) {
        glDeleteTextures(1, &t->id_);
        delete t;
        release();
    }
}

void TexturePool::detach() {
    purge();
    std::lock_guard lock(mutex_);
    detached_ = true;
}

}  // namespace tavrin
