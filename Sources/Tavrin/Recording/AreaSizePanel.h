#pragma once

#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <vector>

#include "Tavrin/Recording/FloatingPanel.h"
#include "TavrinCore/Foundation/Geometry.h"

class QPushButton;

namespace tavrin {

class TargetPicker;

// A small number field: shows its value as a whole number, lets the user type over it and reports the typed
// number only on Return. While it has the focus, a new value never overwrites the typing.
class AreaNumberField : public QLineEdit {
    Q_OBJECT

public:
    AreaNumberField(std::function<void(double)> commit, QWidget* parent = nullptr);
    void setValue(double value);
    void setCommit(std::function<void(double)> commit) { commit_ = std::move(commit); }
    double value() const { return value_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    double value_ = 0;
    bool shown_ = false;
    std::function<void(double)> commit_;
};

// The size and position of the picker's area as numbers, with menus of preset and saved sizes. It reads the
// picker at every change of its area and writes it on Return.
class AreaSizePanel : public QWidget {
    Q_OBJECT

public:
    AreaSizePanel(TargetPicker& picker, std::function<std::vector<MenuEntry>()> presetEntries,
                  std::function<std::vector<MenuEntry>()> savedEntries, QWidget* parent = nullptr);

    AreaNumberField* widthField() const { return width_; }
    AreaNumberField* heightField() const { return height_; }
    AreaNumberField* xField() const { return x_; }
    AreaNumberField* yField() const { return y_; }
    QPushButton* presetsButton() const { return presets_; }
    QPushButton* savedButton() const { return saved_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    Rect area() const;
    Rect displayBounds() const;
    void commitSize(double w, double h);
    void commitPosition(double x, double y);

    TargetPicker& picker_;
    AreaNumberField* width_;
    AreaNumberField* height_;
    AreaNumberField* x_;
    AreaNumberField* y_;
    QPushButton* presets_;
    QPushButton* saved_;
    // The display's bounds when the panel was last laid out.
    Rect bounds_;
};

}  // namespace tavrin
