#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

#include <optional>
#include <vector>

#include "TavrinCore/Controls/SliderMetrics.h"
#include "TavrinCore/DesignSystem/Theme.h"

class QPainter;

namespace tavrin {

// The slider colours, resolved for the appearance in force when they are drawn.
namespace SliderPalette {

QColor restTrack(Appearance a);
QColor hoverTrack(Appearance a);
QColor edgeShadow(Appearance a);
QColor restFillStart(Appearance a);
QColor restFillEnd(Appearance a);
QColor accentFillStart();
QColor accentFillEnd();
QColor entryBackground(Appearance a);
QColor textColor(Appearance a);
QColor restTextColor(Appearance a);
QColor knobLine(Appearance a);
QColor tickColor(Appearance a);

}  // namespace SliderPalette

// The pieces a slider is drawn from.
namespace SliderParts {

QFont font(const SliderMetrics& metrics);
// The font with digits of equal width, for values.
QFont valueFont(const SliderMetrics& metrics);

// How far each of the knob's looks is shown, 0...1, as its animations stand.
struct KnobShow {
    double line = 1;
    double pill = 0;
    double lens = 0;
};
// The knob centred on the point; the lens scales from 0.7 and the pill from 0.9 as they appear (no scaling
// with reduce motion).
void paintKnob(QPainter& painter, const SliderMetrics& metrics, QPointF centre, const KnobShow& show, bool reduceMotion,
               Appearance appearance);
// One tick per x, centred on the bar's middle.
void paintTicks(QPainter& painter, const SliderMetrics& metrics, const std::vector<double>& xs, Appearance appearance);

}  // namespace SliderParts

// A slider's title and value on one line: the title truncated at its end first, the value always whole.
class SliderLabels : public QWidget {
    Q_OBJECT

public:
    SliderLabels(std::optional<QString> title, std::optional<QString> value, SliderMetrics metrics, bool isHighlighted,
                 QWidget* parent = nullptr);

    void setTexts(std::optional<QString> title, std::optional<QString> value);
    void setHighlighted(bool highlighted);
    QSize sizeHint() const override;

    // Draws the row into the rectangle; used by the slider itself.
    static void paint(QPainter& painter, const QRectF& rect, const std::optional<QString>& title,
                      const std::optional<QString>& value, const SliderMetrics& metrics, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> title_;
    std::optional<QString> value_;
    SliderMetrics metrics_;
    bool highlighted_;
};

}  // namespace tavrin
