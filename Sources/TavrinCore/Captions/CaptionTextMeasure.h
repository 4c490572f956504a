#pragma once

#include <QFont>
#include <QPainterPath>

#include <string_view>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// Measures caption text set in one font (a CaptionFont at some size), with a margin on every side and optional
// letter spacing.
struct CaptionTextMeasure {
    QFont textFont;
    // Added on every side of a measured text.
    double margin = 0;
    // Letter spacing in pixels after every character; 0 means none.
    double kern = 0;

    CaptionTextMeasure(QFont font, double margin, double kern);

    // Width: the text's advance as one line plus twice the margin; height: the font's ascent plus descent plus
    // twice the margin, whatever the text.
    Size size(std::string_view text) const;
    // The height of the highest ink above the baseline, accents included, read from the outlines of "|ÉqÅ".
    double inkAscent() const;
    // The outlines of the text as one line, its baseline starting at the origin, letters spaced by the kern.
    QPainterPath path(std::string_view text, QPointF origin) const;
};

}  // namespace tavrin
