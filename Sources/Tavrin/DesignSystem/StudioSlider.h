#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "Tavrin/DesignSystem/FillSlider.h"

class QAbstractButton;

namespace tavrin {

// A fill slider with a reset button beside it that reports each finished edit once: when a drag ends, after a
// committed typed value and after a reset.
class StudioSlider : public QWidget {
    Q_OBJECT

public:
    StudioSlider(double value, SliderRange range, std::optional<double> defaultValue = std::nullopt,
                 FillSlider::Format format = {}, const QString& title = {},
                 FillSlider::Style style = FillSlider::Style::fill, std::optional<double> step = std::nullopt,
                 QWidget* parent = nullptr);

    double value() const { return slider_->value(); }
    void setValue(double value);
    FillSlider* slider() const { return slider_; }
    // The reset button; none without a default value.
    QAbstractButton* resetButton() const { return reset_; }

    // The reset button's tooltip and accessibility label for a title.
    static QString resetLabel(const QString& title);

Q_SIGNALS:
    void valueChanged(double value);
    void committed();

private:
    void refreshReset();

    FillSlider* slider_;
    QAbstractButton* reset_ = nullptr;
    std::optional<double> defaultValue_;
};

// A studio slider whose arguments come title first, as the panels write them.
class SliderSection : public StudioSlider {
    Q_OBJECT

public:
    SliderSection(const QString& title, double value, SliderRange range,
                  std::optional<double> defaultValue = std::nullopt, FillSlider::Format format = {},
                  FillSlider::Style style = FillSlider::Style::fill, std::optional<double> step = std::nullopt,
                  QWidget* parent = nullptr)
        : StudioSlider(value, range, defaultValue, std::move(format), title, style, step, parent) {}
};

// A fill slider over a fixed number of steps, bound to a step index, with an optional label per step.
class SteppedSlider : public QWidget {
    Q_OBJECT

public:
    using Label = std::function<QString(int)>;

    SteppedSlider(const QString& title, int index, int steps, Label valueLabel = {}, QWidget* parent = nullptr);

    int index() const { return index_; }
    // The owner's write: moves the knob at once and reports nothing.
    void setIndex(int index);
    FillSlider* slider() const { return slider_; }

Q_SIGNALS:
    void indexChanged(int index);

private:
    FillSlider* slider_;
    int index_;
};

}  // namespace tavrin
