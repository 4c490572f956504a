// GLib's headers come before Qt's, whose "signals" keyword would break them.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include "TavrinCore/Assets/SVGImage.h"

#include <mutex>

#include "TavrinCore/Assets/ImageSource.h"

namespace tavrin {

struct SVGImage::Document {
    RsvgHandle* handle = nullptr;
    std::mutex lock;  // a handle renders on one thread at a time
    ~Document() {
        if (handle != nullptr) {
            g_object_unref(handle);
        }
    }
};

std::optional<SVGImage> SVGImage::load(std::string_view bytes) {
    if (bytes.empty()) {
        return std::nullopt;
    }
    GError* error = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(bytes.data()), bytes.size(), &error);
    if (handle == nullptr) {
        if (error != nullptr) {
            g_error_free(error);
        }
        return std::nullopt;
    }
    SVGImage image;
    image.document_ = std::make_shared<Document>();
    image.document_->handle = handle;
    rsvg_handle_set_dpi(handle, 96);
    gdouble width = 0;
    gdouble height = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) {
        image.size_ = Size{width, height};
    } else {
        gboolean hasWidth = FALSE;
        gboolean hasHeight = FALSE;
        gboolean hasViewBox = FALSE;
        RsvgLength w{};
        RsvgLength h{};
        RsvgRectangle box{};
        rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox, &box);
        if (!hasViewBox) {
            return std::nullopt;
        }
        image.size_ = Size{box.width, box.height};
    }
    return image;
}

std::optional<QImage> SVGImage::render(int width, int height) const {
    if (width <= 0 || height <= 0 || !document_) {
        return std::nullopt;
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return std::nullopt;
    }
    image.fill(Qt::transparent);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(image.bits(), CAIRO_FORMAT_ARGB32, width, height,
                                                                   static_cast<int>(image.bytesPerLine()));
    cairo_t* cairo = cairo_create(surface);
    GError* error = nullptr;
    gboolean drawn = FALSE;
    {
        std::lock_guard guard(document_->lock);
        // Scale to fill: the document's own aspect ratio handling would letterbox a mismatched size.
        cairo_scale(cairo, width / std::max(size_.width, 1e-9), height / std::max(size_.height, 1e-9));
        const RsvgRectangle natural{0, 0, size_.width, size_.height};
        drawn = rsvg_handle_render_document(document_->handle, cairo, &natural, &error);
    }
    cairo_destroy(cairo);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    if (error != nullptr) {
        g_error_free(error);
    }
    if (!drawn) {
        return std::nullopt;
    }
    return image.convertToFormat(kAssetImageFormat);
}

}  // namespace tavrin
