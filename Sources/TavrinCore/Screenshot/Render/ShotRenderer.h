#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QImage>
#include <QUuid>

#include "TavrinCore/Assets/DeviceCatalog.h"
#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Render/Mesh/MeshPalette.h"
#include "TavrinCore/Screenshot/ObjectRenderer.h"
#include "TavrinCore/Screenshot/ShotDocument.h"
#include "TavrinCore/Screenshot/ShotFrames.h"
#include "TavrinCore/Screenshot/ShotLayout.h"

class QPainter;
class QPainterPath;

namespace tavrin {

// Turns a screenshot document into pixels: background, card or device frame, picture, redactions, spotlight
// dimming, annotations and loupes, in that order. One renderer belongs to one main image and keeps the costly
// intermediate pictures (meshes, blurred backgrounds, directional shadows, redactions, loupes) of its documents.
//
// draw paints into the painter's user space as it finds it, which runs y up in document points; a caller whose
// device runs top-down (every QImage and widget) flips the painter first. Nothing here throws: a picture that
// cannot be made is absent. Any thread may use one renderer at once; its lock guards the caches only.
class ShotRenderer {
public:
    struct Options {
        // Annotations get their drop shadow.
        bool drawShadow = true;
        // The object with this id is not drawn at all.
        std::optional<QUuid> excludeObject;
        // The caller flipped a top-down device. Shadows land in device pixels, which always run top-down here,
        // so they fall downward either way.
        bool flippedBase = false;

        // The options of exported pictures.
        static Options forExport() { return {true, std::nullopt, false}; }
        bool operator==(const Options&) const = default;
    };

    using ImageLookup = ObjectRenderer::ImageLookup;
    using FrameProvider = std::function<std::optional<ShotFrameArt>(const ShotFrameChoice&)>;

    struct FrameArt {
        ShotFrameChoice choice;
        ShotFrameArt art;
    };

    // Everything a finished loupe picture depends on.
    struct LoupeKey {
        std::vector<ShotObject> below;
        ShotObject lens;
        ShotGlobals globals;
        std::string options;
        Rect region;
        double scale = 0;

        bool operator==(const LoupeKey&) const = default;
        std::size_t hashValue() const;
    };
    struct LoupeKeyHash {
        std::size_t operator()(const LoupeKey& key) const { return key.hashValue(); }
    };

    // Cache limits: a store into a cache holding more entries than these empties it first.
    static constexpr std::size_t loupeLimit = 16;
    static constexpr std::size_t redactLimit = 64;
    static constexpr std::size_t effectLimit = 8;

    // frames defaults to the shared device-frame store.
    ShotRenderer(QImage mainImage, ImageLookup images, FrameProvider frames = defaultFrames(),
                 std::optional<DeviceCatalog> catalog = std::nullopt);

    static FrameProvider defaultFrames();

    const QImage& mainImage() const { return mainImage_; }

    // The main image's size in points (the retina factor taken as at least 0.01).
    Size imageSize(const ShotDocument& document) const;
    std::optional<ShotFrameChoice> frameChoice(const ShotDocument& document) const;
    std::optional<FrameArt> frameArt(const ShotDocument& document) const;
    ShotLayout layout(const ShotDocument& document) const;

    // The whole document at documentSize × scale pixels (halves rounded away from zero), 8-bit premultiplied sRGB;
    // absent when a side comes to 0 or the picture cannot be made.
    std::optional<QImage> render(const ShotDocument& document, double scale, const Options& options) const;
    void draw(const ShotDocument& document, QPainter& painter, double scale, const Options& options) const;
    // Rendered for export at the width in pixels.
    std::optional<QImage> thumbnail(const ShotDocument& document, int width) const;
    // The picture with every annotation burned in, without background, crop or canvas expansion, at the
    // document's retina factor.
    std::optional<QImage> flattened(const ShotDocument& document) const;

    // The rectangle a picture of the size covers the rectangle with, centred.
    static Rect aspectFill(Size picture, const Rect& rect);

private:
    // Looks the key up under the lock.
    template <class Map>
    std::optional<QImage> cached(const Map& cache, const typename Map::key_type& key) const;
    // Stores under the lock, emptying the cache first when it holds more than the limit; an absent picture
    // removes the key.
    template <class Map>
    void store(Map& cache, std::size_t limit, const typename Map::key_type& key,
               const std::optional<QImage>& image) const;

    void drawBackground(const ShotDocument& document, const ShotLayout& layout, QPainter& painter,
                        double scale) const;
    std::optional<QImage> meshBackground(double intensity, const Rect& rect, double scale) const;
    std::optional<QImage> blurredBackground(const QImage& picture, const ShotFileReference& reference,
                                            const Rect& rect, double scale, double sigma, double blur) const;

    void drawCard(const ShotDocument& document, const ShotLayout& layout, double scale, QPainter& painter) const;
    void drawDevice(const ShotDocument& document, const ShotLayout& layout, const FrameArt& frame, double scale,
                    QPainter& painter) const;
    // Draws the directional shadow of the body (document points, drawing scale d) over the canvas; false when
    // it cannot be made and the plain shadow is to be drawn instead.
    bool drawDirectionalShadow(const ShadowConfig& config, const Rect& body, double cornerRadius,
                               const Rect& canvas, double unit, double d, QPainter& painter) const;
    std::optional<QImage> silhouette(const ShotFrameChoice& choice, const ShotFrameArt& art) const;

    void drawRedactions(const std::vector<const ShotObject*>& redactions, const ShotDocument& document,
                        QPainter& painter) const;
    void drawSpotlights(const std::vector<const ShotObject*>& spotlights, const ShotDocument& document,
                        const ShotLayout& layout, QPainter& painter) const;
    void drawLoupe(const ShotObject& loupe, const std::vector<ShotObject>& below, const ShotDocument& document,
                   const ShotLayout& layout, const Options& options, QPainter& painter) const;
    std::optional<QImage> makeLoupe(const ShotObject& loupe, const ShotDocument& document, const Options& options,
                                    const Rect& region, const ShotLayout& layout, double q, int width,
                                    int height) const;
    // The document drawn at the scale into a fresh y-up canvas of the size, after the transform (canvas pixels).
    std::optional<QImage> renderInto(const ShotDocument& document, int width, int height, const QTransform& before,
                                     double scale, const Options& options) const;

    QImage mainImage_;
    ImageLookup images_;
    FrameProvider frames_;
    std::optional<DeviceCatalog> catalog_;

    mutable std::mutex lock_;
    mutable std::map<std::string, QImage> redactCache_;
    mutable std::unordered_map<LoupeKey, QImage, LoupeKeyHash> loupeCache_;
    mutable std::map<ShotFrameChoice, QImage> silhouetteCache_;
    mutable std::map<std::string, QImage> shadowCache_;
    mutable std::map<std::string, QImage> backgroundBlurCache_;
    mutable std::optional<MeshPalette> meshPalette_;
    mutable std::map<std::string, QImage> meshCache_;
};

template <class Map>
inline std::optional<QImage> ShotRenderer::cached(const Map& cache, const typename Map::key_type& key) const {
    const std::lock_guard guard(lock_);
    const auto found = cache.find(key);
    if (found == cache.end()) {
        return std::nullopt;
    }
    return found->second;
}

template <class Map>
inline void ShotRenderer::store(Map& cache, std::size_t limit, const typename Map::key_type& key,
                         const std::optional<QImage>& image) const {
    const std::lock_guard guard(lock_);
    if (cache.size() > limit) {
        cache.clear();
    }
    if (image) {
        cache.insert_or_assign(key, *image);
    } else {
        cache.erase(key);
    }
}

}  // namespace tavrin
