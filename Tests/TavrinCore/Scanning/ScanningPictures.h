#pragma once

#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QString>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin::testing {

// How screen text is drawn: a font family, a pixel size, and a dark or light theme.
struct TextLook {
    QString family;
    int pixelSize = 13;
    bool dark = false;
};

// A picture with text drawn at test time. Each line is drawn at its own position; rects holds, per line, the
// tight rectangle of its ink in picture pixels (origin top left).
struct DrawnText {
    QImage picture;
    std::vector<Rect> rects;
    std::vector<Point> baselines;
};

QColor groundColor(bool dark);

// Lines drawn one under the other from (left, top), spaced by three times the pixel size.
DrawnText drawLines(int width, int height, const TextLook& look, const std::vector<std::string>& lines, int left = 24,
                    int top = 24);
// The ink rectangle of part of a line drawn at a baseline start, the part following the text before.
Rect inkRect(const TextLook& look, const std::string& before, const std::string& part, Point baseline);
// Draws a line onto an existing picture with its baseline at y; returns the rectangle of its ink.
Rect drawLine(QImage& picture, const TextLook& look, const std::string& text, int x, int y);

// Draws a cartoon face (an oval head with hair, brows, eyes, nose and mouth) of the given width centred at
// (cx, cy), on the grey-blue backdrop of a photo twice as wide; the head is 1.3 times as tall as wide. Returns the
// head's rectangle.
Rect drawFace(QImage& picture, double cx, double cy, double width);

// Cells of 4 × 4 pixels of seeded random grey; the content shifted by (right, down) pixels (up to ±128 each),
// new cells coming in at the edges.
QImage noiseTexture(int width, int height, int down = 0, int right = 0, unsigned seed = 7);

// The share of a's area that b covers.
double coveredShare(const Rect& a, const Rect& b);

}  // namespace tavrin::testing
