#pragma once

#include <QImage>

#include <memory>
#include <optional>
#include <string_view>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// An SVG document rendered with librsvg, filters included. Safe to share between threads.
class SVGImage {
public:
    static std::optional<SVGImage> load(std::string_view bytes);

    // The document's size in user units (one pixel per unit): its width and height, else its view box.
    Size size() const { return size_; }
    // The document drawn into a width × height picture, scaled to fill it; premultiplied RGBA.
    std::optional<QImage> render(int width, int height) const;

private:
    struct Document;
    std::shared_ptr<Document> document_;
    Size size_;
};

}  // namespace tavrin
