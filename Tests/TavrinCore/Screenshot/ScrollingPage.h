#pragma once

#include <cstdint>

#include <QColor>
#include <QImage>
#include <QPainter>

// A generated tall page for the scrolling-capture tests: every row and every five columns differ, and the screen
// shows it under a sticky footer and beside a scroll bar that never moves.
namespace tavrin::ScrollingPage {

inline constexpr int width = 200;
inline constexpr int viewport = 300;
inline constexpr int footer = 24;
inline constexpr int scrollBar = 8;

inline QRgb colour(int x, int y) {
    const std::uint32_t h = std::uint32_t(y) * 2654435761u ^ std::uint32_t(x / 5) * 40503u;
    return qRgb(int(h & 0xff), int((h >> 8) & 0xff), int((h >> 16) & 0xff));
}

// A grey that differs from row to row, so that no shift of the bar matches it.
inline QColor scrollBarColour(int y) {
    const int grey = qGray(colour(7, y));
    return {grey, grey, grey};
}

inline QImage page(int height, QImage::Format format = QImage::Format_ARGB32_Premultiplied) {
    QImage page(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(page.scanLine(y));
        for (int x = 0; x < width; ++x) {
            line[x] = colour(x, y);
        }
    }
    return page.convertToFormat(format);
}

// What the screen shows with the page scrolled by the offset.
inline QImage shown(const QImage& page, int offset, bool fixedElements = true) {
    QImage frame = page.copy(0, offset, width, viewport);
    if (fixedElements) {
        QPainter painter(&frame);
        for (int y = 0; y < footer; ++y) {
            painter.fillRect(0, viewport - footer + y, width, 1, QColor(30 + (y % 3) * 60, 200, 90 + (y % 2) * 100));
        }
        for (int y = 0; y < viewport; ++y) {
            painter.fillRect(width - scrollBar, y, scrollBar, 1, scrollBarColour(y));
        }
    }
    return frame;
}

}  // namespace tavrin::ScrollingPage
