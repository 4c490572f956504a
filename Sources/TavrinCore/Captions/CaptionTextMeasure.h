#pragma once

#include <QFont>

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

    // The font with the letter spacing applied.
    const QFont& attributes() const { return attributed_; }
    // Width: the text's advance as one line plus twice the margin; height: the font's ascent plus descent plus
    // twice the margin, whatever the text.
    Size size(std::string_view text) const;
    // The height of the highest ink above the baseline, accents included, read from the outlines of "|ÉqÅ".
    double inkAscent() const;
    double ascent() const;

private:
    QFont attributed_;
};

}  // namespace tavrin
