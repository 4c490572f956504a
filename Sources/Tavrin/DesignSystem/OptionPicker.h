#pragma once

#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "Tavrin/DesignSystem/KitButton.h"

namespace tavrin {

// One choice of a picker: its value (its identity in the picker) and its title, shown verbatim.
struct PickerOption {
    QVariant value;
    QString title;
};

// A chip of an option picker: a checkmark that slides open in a 16-point slot while selected, an optional
// colour dot and the title on one line, in the inverted ink when selected. The selected fill is the picker's
// sliding highlight; without a picker the chip draws it itself.
class OptionChip : public KitButton {
    Q_OBJECT

public:
    explicit OptionChip(const QString& title, QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected, const KitAnimation& animation);
    void setSwatch(std::optional<QColor> colour);
    void setHighlightDrawnByPicker(bool drawn) { highlightByPicker_ = drawn; }
    // The checkmark slot's width now (0 to 16).
    double checkmarkWidth() const { return animator_.value(checkChannel); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    static constexpr int checkChannel = 1;
    KitAnimation pressAnimation() const override { return KitAnimation::easeOut(0.12); }
    double disabledOpacity() const override { return 0.4; }
    void paintButton(QPainter& painter, const QRectF& r) override;
    QPainterPath hitShape() const override;
    void nextCheckState() override {}

private:
    bool selected_ = false;
    bool highlightByPicker_ = false;
    std::optional<QColor> swatch_;
};

// A choice of exactly one value among labelled chips laid out in wrapping rows 6 points apart. The selected chip
// is filled with the inverted ink and shows a checkmark; the highlight slides from the old chip to the new one
// on a spring (response 0.28 s, damping fraction 0.9), or jumps under reduce motion. A click on an enabled chip
// writes its value, also when it is already chosen; options can be disabled one by one.
class OptionPicker : public QWidget {
    Q_OBJECT

public:
    OptionPicker(std::vector<PickerOption> options, QVariant selection, QWidget* parent = nullptr);

    QVariant selection() const { return selection_; }
    // Changes from the caller redraw at once.
    void setSelection(const QVariant& value);
    void setDisabledValues(const QVariantList& values);
    void setSwatch(std::function<QColor(const QVariant&)> swatch);
    const std::vector<OptionChip*>& chips() const { return chips_; }
    // The highlight's rectangle now, or an empty one when nothing is selected.
    QRectF highlightRect() const;

Q_SIGNALS:
    // The value written by a click.
    void selectionWritten(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void select(int index);
    void apply(const KitAnimation& animation);
    int selectedIndex() const;

    std::vector<PickerOption> options_;
    std::vector<OptionChip*> chips_;
    QVariant selection_;
    Animator animator_;
    QRectF highlightFrom_;
};

}  // namespace tavrin
