#pragma once

#include <QImage>
#include <QPainterPath>

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Captions/CaptionFrame.h"
#include "TavrinCore/Foundation/HexColor.h"

namespace tavrin {

// Draws caption frames over an output canvas. Each word is rasterised once into a texture, cached by its text,
// style and quarter-point size, and then only stretched to its animated rectangle and faded; the box is a
// capsule, solid, frosted from the backdrop, or absent in the outline style. The plan of a frame (what goes where
// on the canvas) is shared by the GPU compositor and by the drawing here, used for preview pictures.
class CaptionRenderer {
public:
    // Past this many textures the cache is emptied whole.
    static constexpr std::size_t cacheLimit = 512;

    // A word rasterised at canvas resolution: the text box of `size` pixels starts `border` pixels inside the
    // image on every side (the outline's room; 0 without outline).
    struct Texture {
        QImage image;
        Size size;
        int border = 0;
    };

    // A frame laid out on the canvas, in canvas pixels (origin top left, y down).
    struct Plan {
        struct Box {
            Rect rect;
            // Half the smaller side: a capsule.
            double radius = 0;
            RGB color;
            double opacity = 1;
            bool isMaterial = false;
            // The frosted box takes the dark tint (the box colour's luminance is below 0.5).
            bool isDark = false;
        };
        struct Word {
            std::shared_ptr<const Texture> texture;
            // Where the texture's text box goes; the texture is stretched to fill it.
            Rect rect;
            double opacity = 1;
        };

        // Canvas pixels per stage unit.
        double scale = 1;
        std::optional<Box> box;
        std::vector<Word> words;

        bool isEmpty() const { return !box && words.empty(); }
    };

    static CaptionRenderer& shared();

    // Where a stage rectangle lands: the stage scaled to the canvas height and centred across it.
    static Rect canvasRect(const Rect& stageRect, Size stage, Size canvas);
    // text, family, weight, outline colour (when outlined), 4 × size rounded and text colour, joined by U+0001.
    static std::string textureKey(std::string_view text, CaptionFont font, CaptionTextWeight weight, bool outlined,
                                  double size, std::string_view color, std::string_view outline);

    // The texture of a word at a size in canvas pixels; an empty texture (not cached) when it has no area.
    std::shared_ptr<const Texture> word(std::string_view text, CaptionFont font, CaptionTextWeight weight,
                                        bool outlined, double size, std::string_view color, std::string_view outline);
    Plan plan(const CaptionFrame& frame, Size stage, Size canvas);
    // The frame drawn on a transparent canvas of the size; the frosted box blurs the backdrop (the frame composed
    // so far, the canvas size). An empty canvas when nothing is drawn.
    QImage layer(const CaptionFrame& frame, Size stage, QSize canvas, const QImage& backdrop);
    // The plan drawn with a painter on a canvas that shows the backdrop.
    static void draw(const Plan& plan, QPainter& painter, const QImage& backdrop);

    // A soft shadow of a shape: its coverage blurred with a Gaussian of the sigma, moved down by dy, in black at
    // the alpha.
    static void drawShadow(QPainter& painter, const QPainterPath& shape, double dy, double sigma, double alpha);

    std::size_t cachedTextureCount() const;
    // Textures rasterised since the renderer was made.
    std::size_t rasterisedTextureCount() const;

private:
    mutable std::mutex lock_;
    std::map<std::string, std::shared_ptr<const Texture>, std::less<>> cache_;
    std::size_t rasterised_ = 0;
};

}  // namespace tavrin
