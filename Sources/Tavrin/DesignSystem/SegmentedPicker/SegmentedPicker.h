#pragma once

#include <QAbstractButton>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Tavrin/DesignSystem/Animator.h"
#include "Tavrin/DesignSystem/OptionPicker.h"
#include "TavrinCore/DesignSystem/HoverTracker.h"

namespace tavrin {

class SegmentedPickerPills;

// One segment: an optional symbol and the title in the system font at 13 points, medium, inset 12 points on
// each side; at least the picker's minimum segment width wide.
class Segment : public QAbstractButton {
    Q_OBJECT

public:
    Segment(SegmentedPickerPills& pills, int index, const QString& title, std::string symbol);

    int index() const { return index_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void nextCheckState() override {}

private:
    SegmentedPickerPills& pills_;
    int index_;
    std::string symbol_;
};

// The track, the segments and the sliding pill of a segmented picker: segments share the width offered and
// never get narrower than their natural width; the selected one sits on a pill (radius 7, inverted ink, a soft
// shadow) that slides to a new selection on a spring (response 0.28 s, damping fraction 0.9), or jumps under
// reduce motion. A click writes the segment's value, also when it is already selected.
class SegmentedPickerPills : public QWidget {
    Q_OBJECT

public:
    SegmentedPickerPills(std::vector<PickerOption> options, std::optional<QVariant> selection, double height,
                         double minimumSegmentWidth, std::optional<std::vector<std::string>> symbols,
                         QWidget* parent = nullptr);

    std::optional<QVariant> selection() const { return selection_; }
    void setSelection(std::optional<QVariant> value);
    bool isSelected(int index) const;
    std::optional<int> hovered() const { return hover_.hovered; }
    double trackHeight() const { return height_; }
    double minimumSegmentWidth() const { return minimumSegmentWidth_; }
    const std::vector<Segment*>& segments() const { return segments_; }
    // The pill's rectangle now; empty when no segment is selected.
    QRectF pillRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void selectionWritten(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class Segment;
    void select(int index);
    void relayout();
    int firstSelected() const;

    std::vector<PickerOption> options_;
    std::optional<QVariant> selection_;
    double height_;
    double minimumSegmentWidth_;
    std::vector<Segment*> segments_;
    HoverTracker<int> hover_;
    Animator animator_;
    QRectF pillFrom_;
};

// The segmented picker callers place: a track 32 points tall (large) or 38 (extra large), with a symbol before
// every title when a symbol function is given.
class SegmentedPicker : public QWidget {
    Q_OBJECT

public:
    enum class Size { large, extraLarge };

    SegmentedPicker(std::vector<PickerOption> options, std::optional<QVariant> selection, Size size,
                    double minimumSegmentWidth, std::function<std::string(const QVariant&)> symbol = {},
                    QWidget* parent = nullptr);

    SegmentedPickerPills* pills() const { return pills_; }

Q_SIGNALS:
    void selectionWritten(const QVariant& value);

private:
    SegmentedPickerPills* pills_;
};

}  // namespace tavrin
