#include "TavrinCore/Controls/SliderValueEntry.h"

#include <cmath>

#include <QString>
#include <QTextBoundaryFinder>

#include <charconv>

namespace tavrin {

std::optional<double> SliderValueEntry::number(std::string_view text) {
    const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    std::string collected;
    bool sawDigit = false;
    bool sawPoint = false;

    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, string);
    for (qsizetype start = 0, end = graphemes.toNextBoundary(); end != -1;
         start = end, end = graphemes.toNextBoundary()) {
        const QString character = string.mid(start, end - start);
        const QChar first = character.at(0);
        const bool single = character.size() == 1;
        if (single && first >= u'0' && first <= u'9') {
            collected.push_back(static_cast<char>(first.unicode()));
            sawDigit = true;
        } else if (single && (first == u'.' || first == u',') && !sawPoint) {
            collected.push_back('.');
            sawPoint = true;
        } else if (single && (first == u'-' || first == u'\u2212') && collected.empty()) {
            collected.push_back('-');
        } else if (sawDigit) {
            break;
        } else if (!first.isSpace()) {
            collected.clear();
            sawPoint = false;
        }
    }
    if (!sawDigit) {
        return std::nullopt;
    }
    if (collected.ends_with('.')) {
        collected.pop_back();
    }
    double result = 0;
    const char* begin = collected.data();
    const char* end = begin + collected.size();
    const auto [stop, error] = std::from_chars(begin, end, result);
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return result;
}

std::optional<double> SliderValueEntry::value(std::string_view typed, const Display& display, SliderRange range,
                                              std::optional<double> step) {
    const std::optional<double> t = number(typed);
    const std::optional<double> lo = number(display(range.lower));
    const std::optional<double> hi = number(display(range.upper));
    if (!t || !lo || !hi || *lo == *hi) {
        return std::nullopt;
    }
    const double v = range.lower + (range.upper - range.lower) * (*t - *lo) / (*hi - *lo);
    if (std::isnan(v)) {
        return std::nullopt;
    }
    return SliderTrack::snapped(v, range, step);
}

bool SliderValueEntry::isEditable(const Display& display, SliderRange range) {
    const std::optional<double> lo = number(display(range.lower));
    const std::optional<double> hi = number(display(range.upper));
    return lo && hi && *lo != *hi;
}

}  // namespace tavrin
