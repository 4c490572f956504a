#include "TavrinCore/Screenshot/TextLayout.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTextLayout>

#include "TavrinCore/Screenshot/ShapeGeometry.h"
#include "TavrinCore/Screenshot/ShotQtGeometry.h"
#include "TavrinCore/Screenshot/TextMeasure.h"

namespace tavrin::TextLayout {

namespace {

constexpr double margin = 5;

// Newlines become line separators, which the layout breaks at.
QString layoutText(std::string_view text) {
    QString result = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    result.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    result.replace(QChar('\n'), QChar::LineSeparator);
    result.replace(QChar('\r'), QChar::LineSeparator);
    return result;
}

double paddingFor(TextStyle style, double fontSize) { return isBox(style) ? boxPadding(fontSize) : 0; }

// The width of a line without its trailing blanks.
double inkWidth(const QTextLayout& layout, const QTextLine& line) {
    const QString& text = layout.text();
    int end = line.textStart() + line.textLength();
    while (end > line.textStart() && (text[end - 1].isSpace() || text[end - 1] == QChar::LineSeparator)) {
        --end;
    }
    return std::max(0.0, line.cursorToX(end) - line.cursorToX(line.textStart()));
}

bool isWhite(const ShotColor& color) { return color == ShotColor::white; }
bool isBlack(const ShotColor& color) { return color == ShotColor::black; }

}  // namespace

double boxPadding(double fontSize) { return 0.25 * fontSize; }

QFont font(TextStyle style, double size) {
    const bool mono = style == TextStyle::mono || style == TextStyle::monoBox;
    // The desktop has no rounded design of its system font; the rounded styles use the plain one.
    QFont result = QFontDatabase::systemFont(mono ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont);
    result.setWeight(QFont::Bold);
    result.setPointSizeF(std::max(1.0, size));
    return TextMeasure::documentFont(result);
}

double fittingWidth(std::string_view text, TextStyle style, double fontSize) {
    const QFont typeface = font(style, fontSize);
    double widest = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end > start) {
            widest = std::max(widest, TextMeasure::line(text.substr(start, end - start), typeface).width());
        }
        start = end + 1;
    }
    return std::max(widest + 2, fontSize / 2) + 10 + 2 * paddingFor(style, fontSize);
}

TextFrame layout(std::string_view text, TextStyle style, double fontSize, double width) {
    const double p = paddingFor(style, fontSize);
    const double innerWidth = std::max(1.0, width - (2 * p + 2 * margin));
    TextFrame frame;
    frame.fontSize = fontSize;
    double minY = 0;
    if (!text.empty()) {
        const QFont typeface = font(style, fontSize);
        QTextLayout layout(layoutText(text), typeface, TextMeasure::device());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        double y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(innerWidth);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const Point origin{line.x() + margin + p, -(line.y() + line.ascent()) - p};
            TextMeasure::appendGlyphs(layout, line, origin, frame.glyphs);
            Rect box(origin.x, origin.y - line.descent(), inkWidth(layout, line), line.ascent() + line.descent());
            if (isBox(style)) {
                box = Rect(box.x() - p, box.y() - 0.1 * fontSize, box.width() + 2 * p, box.height() + 0.2 * fontSize);
            }
            frame.lines.push_back(box);
            minY = std::min(minY, box.minY());
        }
    }
    frame.glyphs.setFillRule(Qt::WindingFill);
    frame.bounds = Rect(0, minY - p, std::max(1.0, width), p - minY);
    return frame;
}

std::optional<QPainterPath> stylePath(const TextFrame& frame, TextStyle style) {
    switch (style) {
    case TextStyle::standard:
    case TextStyle::rounded:
    case TextStyle::mono: return std::nullopt;
    case TextStyle::outlined: return ShapeGeometry::stroked(frame.glyphs, 0.2 * frame.fontSize);
    case TextStyle::box:
    case TextStyle::monoBox:
    case TextStyle::roundedBox: break;
    }
    QPainterPath boxes;
    boxes.setFillRule(Qt::WindingFill);
    bool any = false;
    for (const Rect& line : frame.lines) {
        if (!(line.width() > 0)) {
            continue;
        }
        const double wanted = style == TextStyle::roundedBox ? line.height() / 2 : 0.15 * frame.fontSize;
        const double radius = std::max(0.0, std::min({wanted, line.width() / 2, line.height() / 2}));
        QPainterPath box;
        if (radius > 0) {
            box.addRoundedRect(ShotQtGeometry::toQt(line), radius, radius);
        } else {
            box.addRect(ShotQtGeometry::toQt(line));
        }
        boxes = any ? boxes.united(box) : box;
        any = true;
    }
    if (!any) {
        return std::nullopt;
    }
    boxes.setFillRule(Qt::WindingFill);
    return boxes;
}

ShotColor styleColor(const ShotColor& text, TextStyle style) {
    const double k = text.contrast(ShotColor::white) > 1.6 ? 1 : 0;
    if (style == TextStyle::box || style == TextStyle::roundedBox) {
        if (isWhite(text)) {
            return ShotColor::black;
        }
        if (isBlack(text)) {
            return ShotColor::white;
        }
        return {text.r + (k - text.r) * 0.92, text.g + (k - text.g) * 0.92, text.b + (k - text.b) * 0.92, text.a};
    }
    return {k, k, k, 1};
}

}  // namespace tavrin::TextLayout

