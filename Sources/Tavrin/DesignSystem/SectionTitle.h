#pragma once

#include <QLabel>
#include <QLineEdit>

namespace tavrin {

// The heading above a group of controls: the text in the headline style, in the colour of its surroundings.
class SectionTitle : public QLabel {
    Q_OBJECT

public:
    explicit SectionTitle(const QString& text, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
};

// The kit's borderless, softly filled text field: no frame and no focus ring, on a rounded rectangle of radius
// 10 in the quaternary label colour at 60 %. Regular fields use the default font whatever surrounds them and
// insets of 10 and 8 points; large ones the system font at 15 points and insets of 14 and 11.
class StudioTextField : public QLineEdit {
    Q_OBJECT

public:
    enum class Size { regular, large };

    explicit StudioTextField(Size size = Size::regular, QWidget* parent = nullptr);
    Size fieldSize() const { return size_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyFont();

    Size size_;
    bool applying_ = false;
};

}  // namespace tavrin
