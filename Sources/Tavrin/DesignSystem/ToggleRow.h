#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <optional>
#include <string>

#include "Tavrin/DesignSystem/Animator.h"

class QLabel;

namespace tavrin {

// The small switch at the trailing edge of a toggle row.
class SwitchControl : public QAbstractButton {
    Q_OBJECT

public:
    explicit SwitchControl(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {32, 18}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Where the knob is: 0 off, 1 on.
    double knobPosition() const { return animator_.value(0); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void moveKnob();

    Animator animator_;
};

// The standard on/off row of the panels: an optional symbol in a 24-point column, the title in the headline
// style over an optional subtitle in the callout style, and a switch at the trailing edge. The switch carries
// the title as its accessible name and the subtitle (or nothing) as its hint; toggling it emits `toggled`.
class ToggleRow : public QWidget {
    Q_OBJECT

public:
    ToggleRow(const QString& title, std::optional<QString> subtitle, std::optional<std::string> systemImage,
              bool isOn, QWidget* parent = nullptr);

    bool isOn() const;
    void setOn(bool on);
    SwitchControl* toggle() const { return switch_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }
    QWidget* symbolView() const { return symbol_; }

Q_SIGNALS:
    void toggled(bool on);

private:
    SwitchControl* switch_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QWidget* symbol_ = nullptr;
};

}  // namespace tavrin
