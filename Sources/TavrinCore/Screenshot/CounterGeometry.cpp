#include "TavrinCore/Screenshot/CounterGeometry.h"

#include <QFontDatabase>

#include "TavrinCore/Screenshot/TextMeasure.h"

namespace tavrin::CounterGeometry {

namespace {

std::string roman(std::int64_t number) {
    static constexpr std::pair<std::int64_t, const char*> numerals[] = {
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    std::string text;
    for (const auto& [value, numeral] : numerals) {
        while (number >= value) {
            text += numeral;
            number -= value;
        }
    }
    return text;
}

std::string letters(std::int64_t number, char first) {
    std::string text;
    std::int64_t n = number;
    std::int64_t c = 0;
    do {
        c = n - 1;
        text.insert(text.begin(), static_cast<char>(first + c % 26));
        n = c / 26;
    } while (c > 25);
    return text;
}

std::size_t characterCount(const std::string& text) {
    return static_cast<std::size_t>(QString::fromStdString(text).size());
}

}  // namespace

std::string label(std::int64_t number, CounterStyle style) {
    if (number < 1) {
        return "0";
    }
    switch (style) {
    case CounterStyle::decimal: return std::to_string(number);
    case CounterStyle::roman: return roman(number);
    case CounterStyle::upperLetters: return letters(number, 'A');
    case CounterStyle::lowerLetters: return letters(number, 'a');
    }
    return std::to_string(number);
}

double diameter(double thickness) { return std::round(2 * thickness) + 14; }

double fontSize(double diameter) { return std::round(0.7 * diameter); }

QFont font(double diameter) {
    QFont result = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    result.setWeight(QFont::Bold);
    result.setPointSizeF(std::max(1.0, fontSize(diameter)));
    return TextMeasure::documentFont(result);
}

Rect badgeRect(Point center, const std::string& label, double thickness) {
    const double d = diameter(thickness);
    double width = d;
    if (characterCount(label) >= 2) {
        width = std::max(d, std::round(0.6 * d + TextMeasure::line(label, font(d)).width()));
    }
    return Rect(center.x - width / 2, center.y - d / 2, width, d);
}

ShotColor textColor(const ShotColor& badge) { return badge.contrast(ShotColor::white) > 1.6 ? ShotColor::white : ShotColor::black; }

double thicknessAfterScaling(double thickness, double factor) { return ((2 * thickness + 14) * factor - 14) / 2; }

}  // namespace tavrin::CounterGeometry
