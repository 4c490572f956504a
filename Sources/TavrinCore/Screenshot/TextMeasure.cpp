#include "TavrinCore/Screenshot/TextMeasure.h"

#include <QGlyphRun>
#include <QImage>
#include <QRawFont>
#include <QTransform>

namespace tavrin::TextMeasure {

namespace {

// 2835 dots per metre is 72 dots per inch.
const QImage& measuringDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return device;
}

}  // namespace

const QPaintDevice* device() { return &measuringDevice(); }

QFont documentFont(const QFont& font) { return QFont(font, &measuringDevice()); }

Line::Line(const QString& text, const QFont& font)
    : layout_(std::make_unique<QTextLayout>(text, documentFont(font), &measuringDevice())) {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout_->setTextOption(option);
    layout_->beginLayout();
    QTextLine first = layout_->createLine();
    if (first.isValid()) {
        first.setLineWidth(1e7);
        first.setPosition(QPointF(0, 0));
    }
    layout_->endLayout();
}

double Line::width() const {
    const QTextLine first = textLine();
    return first.isValid() ? first.horizontalAdvance() : 0;
}

Line line(std::string_view text, const QFont& font) {
    return Line(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), font);
}

void glyphPath(const Line& line, Point origin, QPainterPath& into) {
    if (const QTextLine first = line.textLine(); first.isValid()) {
        appendGlyphs(line.layout(), first, origin, into);
    }
}

void appendGlyphs(const QTextLayout& layout, const QTextLine& line, Point baselineOrigin, QPainterPath& into) {
    const double baseline = line.y() + line.ascent();
    const QList<QGlyphRun> runs = layout.glyphRuns(line.textStart(), line.textLength());
    for (const QGlyphRun& run : runs) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const QPainterPath glyph = font.pathForGlyph(glyphs[i]);
            if (glyph.isEmpty()) {
                continue;
            }
            // Glyph outlines come with y down from the baseline; document space has y up.
            const QTransform place(1, 0, 0, -1, baselineOrigin.x + positions[i].x() - line.x(),
                                   baselineOrigin.y - (positions[i].y() - baseline));
            into.addPath(place.map(glyph));
        }
    }
}

}  // namespace tavrin::TextMeasure
