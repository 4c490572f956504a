#include "TavrinCore/Captions/CaptionTextMeasure.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QTextLayout>

namespace tavrin {

CaptionTextMeasure::CaptionTextMeasure(QFont font, double margin, double kern)
    : textFont(std::move(font)), margin(margin), kern(kern), attributed_(textFont) {
    if (kern != 0) {
        attributed_.setLetterSpacing(QFont::AbsoluteSpacing, kern);
    }
}

Size CaptionTextMeasure::size(std::string_view text) const {
    const QFontMetricsF metrics(attributed_);
    double width = 0;
    if (!text.empty()) {
        QTextLayout layout(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), attributed_);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            line.setLineWidth(1e9);
            width = line.horizontalAdvance();
        }
        layout.endLayout();
    }
    return {width + 2 * margin, metrics.ascent() + metrics.descent() + 2 * margin};
}

double CaptionTextMeasure::inkAscent() const {
    QPainterPath path;
    path.addText(0, 0, attributed_, QString::fromUtf8("|\u00c9q\u00c5"));
    // Qt's y grows downwards: the highest ink is the most negative y.
    return -path.boundingRect().top();
}

double CaptionTextMeasure::ascent() const { return QFontMetricsF(attributed_).ascent(); }

}  // namespace tavrin
