#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QImage>
#include <QRect>

#include "TavrinCore/Screenshot/Scrolling/FixedElementMask.h"
#include "TavrinCore/Screenshot/Scrolling/ScrollAxis.h"
#include "TavrinCore/Screenshot/Scrolling/ScrollPixels.h"

namespace tavrin {

// Builds the long image of a scrolling capture along one axis: the first frame whole, then the newly revealed
// strip of every matched frame, on a canvas of 1024-pixel tiles that grows along the axis. Areas pasted while a
// fixed element covered them are repaired from later frames that show the same content clear of it.
//
// Canvas coordinates: x across, y along, both from the canvas's leading edge. A frame whose leading edge lies at
// along position p maps its pixel (x, y) to (x, y + p) for vertical scrolling and to (y, x + p) for horizontal.
// Copies share their tiles until one of them paints (the tiles are shared pictures).
class ScrollStitcher {
public:
    static constexpr int tileLength = 1024;
    // A frame stays a repair source while this many later ones arrive.
    static constexpr std::size_t pendingLimit = 8;

    // The first frame whole, the compared region inside it (origin top-left) and the axis.
    ScrollStitcher(const QImage& first, const QRect& region, ScrollAxis axis);

    // Pastes the next compared frame's trailing offset pixels. False when the canvas cannot grow (no memory for
    // a tile): nothing of this frame is kept and what was stitched stays.
    bool append(const ScrollFrame& next, const ScrollFrame& previous, int offset);

    ScrollAxis axis() const { return axis_; }
    int length() const { return length_; }
    // False when even the first frame's tiles could not be made.
    bool isValid() const { return valid_; }
    // When off, nothing is repaired and no trim is applied.
    bool removesFixedElements = true;
    // The size the rendered image will have.
    QSize size() const;

    // The final image: every pending frame flushed into a copy of the canvas, the trailing edge trimmed where a
    // fixed element runs along it. Leaves this stitcher as it was.
    std::optional<QImage> render() const;
    // The most recent part of the canvas, scaled to fit the across size, unrepaired.
    std::optional<QImage> preview(int across, int along) const;

    const FixedElementMask& mask() const { return mask_; }
    // The canvas rectangles that still show pixels pasted under a fixed element.
    const std::vector<QRect>& dirty() const { return dirty_; }

private:
    struct Pending {
        QImage image;
        int position = 0;
        int pasted = 0;
        // The image as B, G, R, A bytes, made on first use.
        mutable QImage cached;
        const QImage& bytes() const;
    };
    using PendingRef = std::shared_ptr<const Pending>;

    struct Best {
        double score = 0;
        PendingRef frame;
    };

    struct Canvas {
        ScrollAxis axis = ScrollAxis::vertical;
        int across = 0;
        std::vector<QImage> tiles;

        bool extend(int length);
        // Draws the image with its leading edge at the along position, limited to the canvas rectangles when
        // clips are given.
        void place(const QImage& image, int position, const std::vector<QRect>* clips);
        std::optional<std::array<std::uint8_t, 3>> pixel(int across, int along) const;
        std::optional<QImage> image(int from, int to, double scale, int trim) const;
    };

    int alongSize(const QImage& image) const {
        return axis_ == ScrollAxis::vertical ? image.height() : image.width();
    }
    QRect toCanvas(const QRect& frameRect, int position) const;
    QRect toFrame(const QRect& canvasRect, int position) const;

    void markDirty(const Pending& frame);
    void paint(const PendingRef& frame, bool force);
    std::vector<std::vector<std::size_t>> patches() const;
    double misfit(const Pending& frame, const std::vector<std::size_t>& patch) const;

    ScrollAxis axis_;
    QSize frameSize_;
    int regionStart_ = 0;
    int length_ = 0;
    Canvas canvas_;
    FixedElementMask mask_;
    std::vector<PendingRef> pending_;
    std::vector<QRect> dirty_;
    std::vector<int> misfits_;
    std::vector<std::optional<Best>> best_;
    std::vector<int> strip_;
    int strips_ = 0;
    bool valid_ = true;
};

}  // namespace tavrin
