#pragma once

#include <memory>
#include <string_view>

#include <QFont>
#include <QPainterPath>
#include <QTextLayout>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// Single typeset text lines and their glyph outlines, in document points (one point per unit, y up).
// Needs the GUI application object, as all font work does.
namespace TextMeasure {

// One line of text set in one font, without wrapping.
class Line {
public:
    Line(const QString& text, const QFont& font);

    // Typographic width, trailing blanks included.
    double width() const;
    const QTextLayout& layout() const { return *layout_; }
    QTextLine textLine() const { return layout_->lineAt(0); }

private:
    std::unique_ptr<QTextLayout> layout_;
};

// The device of 72 dots per inch that every text measurement uses.
const QPaintDevice* device();
// The font as measured on a device of 72 dots per inch, so that its point size is its size in document points.
QFont documentFont(const QFont& font);

Line line(std::string_view text, const QFont& font);
// Appends the glyph outlines of the line with its baseline starting at the origin.
void glyphPath(const Line& line, Point origin, QPainterPath& into);
// The same for one line of a larger layout.
void appendGlyphs(const QTextLayout& layout, const QTextLine& line, Point baselineOrigin, QPainterPath& into);

}  // namespace TextMeasure

}  // namespace tavrin
