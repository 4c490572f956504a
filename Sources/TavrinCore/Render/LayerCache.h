#pragma once

#include <cstddef>
#include <optional>
#include <utility>

#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Render/GPU/GPURenderer.h"

namespace tavrin {

// One rendered layer kept across frames with the inputs it was made from: asked again with equal inputs it
// answers the texture it holds; other inputs make it anew.
template <class Key>
class LayerCache {
public:
    // The layer over rect for the inputs: the kept texture, or make() rendered now and kept.
    template <class Make>
    GPUImage get(const Key& key, GPURenderer& renderer, const Rect& rect, Make&& make) {
        if (entry_ && entry_->first == key) {
            return entry_->second;
        }
        return keep(key, renderer, rect, make());
    }

    // The same for a layer that may move every frame (a sweep, a zoom): it is rendered and kept only when asked
    // for with the same inputs twice in a row; until then make()'s recipe is answered as it is.
    template <class Make>
    GPUImage getWhenSettled(const Key& key, GPURenderer& renderer, const Rect& rect, Make&& make) {
        if (entry_ && entry_->first == key) {
            return entry_->second;
        }
        if (pending_ && *pending_ == key) {
            pending_.reset();
            return keep(key, renderer, rect, make());
        }
        pending_ = key;
        return make();
    }

    // How many times the layer was rendered and kept; for tests of the cache.
    std::size_t builds() const { return builds_; }
    void clear() {
        entry_.reset();
        pending_.reset();
    }

private:
    GPUImage keep(const Key& key, GPURenderer& renderer, const Rect& rect, const GPUImage& made) {
        GPUImage drawn;
        if (!made.isEmpty()) {
            try {
                drawn = renderer.rasterised(made, rect);
            } catch (const StudioError&) {
                drawn = GPUImage();
            }
        }
        if (drawn.isEmpty()) {
            drawn = made;
        }
        entry_.emplace(key, drawn);
        ++builds_;
        return drawn;
    }

    std::optional<std::pair<Key, GPUImage>> entry_;
    std::optional<Key> pending_;
    std::size_t builds_ = 0;
};

}  // namespace tavrin
