#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Tavrin/DesignSystem/Animator.h"
#include "TavrinCore/Controls/FillSliderRules.h"
#include "TavrinCore/Controls/SliderMetrics.h"

class QLineEdit;
class QPainter;

namespace tavrin {

// The application's slider: one rounded bar whose fill grows to a thin knob, the title inside the track, optional
// stop ticks, and with a format a value cell at its end in which a value can be typed. It takes no keyboard focus
// of its own and ignores the scroll wheel.
class FillSlider : public QWidget {
    Q_OBJECT

public:
    enum class Style { fill, handle };
    using Format = SliderValueEntry::Display;

    FillSlider(double value, SliderRange range, std::optional<double> step = std::nullopt, Style style = Style::fill,
               const QString& title = {}, Format format = {}, bool showsStops = false, bool allowsValueEntry = true,
               QWidget* parent = nullptr);
    ~FillSlider() override;

    double value() const { return value_; }
    // The owner's write: redraws, reports nothing.
    void setValue(double value);
    SliderRange range() const { return range_; }
    std::optional<double> step() const { return step_; }
    void setFormat(Format format);
    void setControlSize(SliderSize size);
    SliderSize controlSize() const { return size_; }
    const SliderMetrics& metrics() const { return metrics_; }
    void setLabelsHidden(bool hidden);

    bool isDragging() const { return dragging_; }
    bool isHovering() const { return hovering_; }
    bool isEntering() const { return entering_; }
    bool isHighlighted() const;
    bool canEnter() const;
    double travelWidth() const;
    double knobX() const;
    std::vector<double> tickXs() const;
    double valueCellWidth() const;
    QString formattedValue() const;
    // The text field of the value cell (hidden while no value is typed).
    QLineEdit* entryField() const { return field_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The slider wrote a new value.
    void valueChanged(double value);
    // True when an edit starts, false when it ends.
    void editingChanged(bool editing);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void write(double value);
    void dragTo(double x);
    void beginEntry();
    void commitEntry();
    void cancelEntry();
    void measureValue();
    void updateLooks();
    void placeField();
    double titleWidth() const;
    // The fill, ticks and title of the travel.
    void paintTravel(QPainter& painter, double highlight) const;
    bool drawsTitle() const;
    SliderTrack track() const;

    double value_;
    SliderRange range_;
    std::optional<double> step_;
    Style style_;
    QString title_;
    Format format_;
    bool showsStops_;
    bool allowsValueEntry_;
    SliderSize size_ = SliderSize::regular;
    SliderMetrics metrics_;
    bool labelsHidden_ = false;

    bool dragging_ = false;
    bool hovering_ = false;
    bool entering_ = false;
    double valueWidth_ = 0;
    QLineEdit* field_;
    Animator animator_;
};

}  // namespace tavrin
