#include "TavrinCore/Prompter/PrompterLines.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace tavrin {
namespace {

std::vector<std::string> pieces(const std::string& text, double width, const QFont& font) {
    std::vector<std::string> result;
    if (width > 0) {
        const QString string = QString::fromStdString(text);
        QTextLayout layout(string, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            std::string piece =
                PrompterScript::trimmedOfSpacesAndTabs(string.mid(line.textStart(), line.textLength())).toStdString();
            if (!piece.empty()) {
                result.push_back(std::move(piece));
            }
        }
        layout.endLayout();
    }
    if (result.empty()) {
        result.push_back(text);
    }
    return result;
}

}  // namespace

QFont PrompterLines::font(double size) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setWeight(QFont::Medium);
    return font;
}

double PrompterLines::lineHeight(double fontSize) {
    return std::round(QFontMetricsF(font(fontSize)).lineSpacing() + fontSize / 4);
}

double PrompterLines::paragraphGap(double fontSize) { return std::round(lineHeight(fontSize) * 0.35); }

std::vector<PrompterLine> PrompterLines::wrap(const PrompterScript& script, double width, double fontSize) {
    const QFont textFont = font(fontSize);
    std::vector<PrompterLine> lines;
    for (std::size_t i = 0; i < script.steps.size(); ++i) {
        const std::vector<std::string> stepPieces = pieces(script.steps[i].text, width, textFont);
        for (std::size_t j = 0; j < stepPieces.size(); ++j) {
            lines.push_back({stepPieces[j], static_cast<int>(i), j == 0});
        }
    }
    return lines;
}

std::vector<double> PrompterLines::tops(const std::vector<PrompterLine>& lines, double fontSize) {
    if (lines.empty()) {
        return {};
    }
    const double h = lineHeight(fontSize);
    const double g = paragraphGap(fontSize);
    std::vector<double> result = {0};
    for (std::size_t i = 1; i < lines.size(); ++i) {
        result.push_back(result.back() + h + (lines[i].startsStep ? g : 0));
    }
    return result;
}

double PrompterLines::secondsPerLine(double pace, double) { return 21 / pace; }

double PrompterLines::scrollSpeed(double pace, double fontSize) {
    return lineHeight(fontSize) / secondsPerLine(pace, fontSize);
}

int PrompterLines::currentLine(double offset, const std::vector<double>& tops, double) {
    for (std::size_t i = tops.size(); i-- > 1;) {
        if (offset >= (tops[i - 1] + tops[i]) / 2) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

}  // namespace tavrin
