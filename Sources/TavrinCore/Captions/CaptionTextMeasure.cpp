#include "TavrinCore/Captions/CaptionTextMeasure.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <vector>

namespace tavrin {

namespace {

QString qText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The user-perceived characters of a text, as [start, end) positions.
std::vector<std::pair<qsizetype, qsizetype>> clusters(const QString& text) {
    std::vector<std::pair<qsizetype, qsizetype>> result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype next = finder.toNextBoundary(); next != -1; next = finder.toNextBoundary()) {
        if (next > start) {
            result.emplace_back(start, next);
        }
        start = next;
    }
    return result;
}

// Lays the text out as one line.
struct OneLine {
    QTextLayout layout;
    QTextLine line;

    OneLine(const QString& text, const QFont& font) : layout(text, font) {
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        line = layout.createLine();
        layout.endLayout();
    }
};

}  // namespace

CaptionTextMeasure::CaptionTextMeasure(QFont font, double margin, double kern)
    : textFont(std::move(font)), margin(margin), kern(kern) {}

Size CaptionTextMeasure::size(std::string_view text) const {
    const QFontMetricsF metrics(textFont);
    double width = 0;
    if (!text.empty()) {
        const QString string = qText(text);
        const OneLine one(string, textFont);
        width = one.line.isValid() ? one.line.horizontalAdvance() : 0;
        // Letter spacing follows every character, the last one included.
        if (kern != 0) {
            width += kern * static_cast<double>(clusters(string).size());
        }
    }
    return {width + 2 * margin, metrics.ascent() + metrics.descent() + 2 * margin};
}

QPainterPath CaptionTextMeasure::path(std::string_view text, QPointF origin) const {
    QPainterPath result;
    const QString string = qText(text);
    if (kern == 0) {
        result.addText(origin, textFont, string);
        return result;
    }
    const OneLine one(string, textFont);
    if (!one.line.isValid()) {
        return result;
    }
    double spacing = 0;
    for (const auto& [start, end] : clusters(string)) {
        const double x = one.line.cursorToX(static_cast<int>(start)) + spacing;
        result.addText(QPointF(origin.x() + x, origin.y()), textFont, string.mid(start, end - start));
        spacing += kern;
    }
    return result;
}

double CaptionTextMeasure::inkAscent() const {
    // Qt's y grows downwards: the highest ink is the most negative y.
    return -path("|\u00c9q\u00c5", QPointF(0, 0)).boundingRect().top();
}

}  // namespace tavrin
