#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tavrin {

// Presents a kit control to assistive technologies as the system's slider: a value in a range with an optional
// step, read and written through the functions given. Writing through it calls no editing callbacks.
struct AccessibleSlider {
    std::function<double()> value;
    std::function<void(double)> setValue;
    double minimum = 0;
    double maximum = 1;
    std::optional<double> step;
    // The value as text; absent, the number.
    std::function<QString()> valueText;
};

// Registers the slider description of a widget; the description lives as long as the widget. Call it before
// anything asks for the widget's accessible interface (setting its accessible name does), which is then kept.
void setAccessibleSlider(QWidget* widget, AccessibleSlider slider);

}  // namespace tavrin
