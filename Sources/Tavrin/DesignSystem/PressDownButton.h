#pragma once

#include <QAbstractButton>

#include <string>

namespace tavrin {

// A button that acts the moment it is pressed: `triggered` is emitted once per press, at mouse-down (or at the
// key press of Space or Return); moving, dragging out or releasing neither repeats nor cancels it. It draws its
// symbol or title with no pressed look of its own.
class PressDownButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit PressDownButton(const std::string& symbol, const QString& title, QWidget* parent = nullptr);

    bool isPressed() const { return pressed_; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void triggered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void press();

    std::string symbol_;
    bool pressed_ = false;
};

}  // namespace tavrin
