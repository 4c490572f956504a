#include "Tavrin/DesignSystem/StudioSlider.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

#include <cmath>

#include "Tavrin/DesignSystem/KitStyle.h"
#include "Tavrin/DesignSystem/Symbol.h"
#include "TavrinCore/DesignSystem/SystemColors.h"

namespace tavrin {

namespace {

// The reset button: the symbol only, borderless, in the secondary colour.
class ResetButton : public QToolButton {
public:
    explicit ResetButton(QWidget* parent) : QToolButton(parent) {
        setAutoRaise(true);
        setFixedSize(20, 20);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(!isEnabled() ? 0.35 : isDown() ? 0.6 : 1);
        Symbol::paint(painter, "arrow.counterclockwise", QRectF(rect()).adjusted(3, 3, -3, -3),
                      SystemColors::label(KitStyle::appearance(), ColorLevel::secondary));
    }
};

}  // namespace

StudioSlider::StudioSlider(double value, SliderRange range, std::optional<double> defaultValue,
                           FillSlider::Format format, const QString& title, FillSlider::Style style,
                           std::optional<double> step, QWidget* parent)
    : QWidget(parent),
      slider_(new FillSlider(value, range, step, style, title, std::move(format), false, true, this)),
      defaultValue_(defaultValue) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(slider_, 1, Qt::AlignVCenter);
    connect(slider_, &FillSlider::valueChanged, this, [this](double v) {
        refreshReset();
        Q_EMIT valueChanged(v);
    });
    connect(slider_, &FillSlider::editingChanged, this, [this](bool editing) {
        if (!editing) {
            Q_EMIT committed();
        }
    });
    if (defaultValue_) {
        reset_ = new ResetButton(this);
        reset_->setText(QStringLiteral("Reset"));
        reset_->setToolTip(resetLabel(title));
        reset_->setAccessibleName(resetLabel(title));
        row->addWidget(reset_, 0, Qt::AlignVCenter);
        connect(reset_, &QAbstractButton::clicked, this, [this] {
            slider_->setValue(*defaultValue_);
            refreshReset();
            Q_EMIT valueChanged(*defaultValue_);
            Q_EMIT committed();
        });
        refreshReset();
    }
}

QString StudioSlider::resetLabel(const QString& title) {
    return title.isEmpty() ? QStringLiteral("Reset") : QStringLiteral("Reset ") + title;
}

void StudioSlider::setValue(double value) {
    slider_->setValue(value);
    refreshReset();
}

void StudioSlider::refreshReset() {
    if (reset_ != nullptr && defaultValue_) {
        reset_->setEnabled(FillSliderRules::canReset(slider_->value(), *defaultValue_));
    }
}

SteppedSlider::SteppedSlider(const QString& title, int index, int steps, Label valueLabel, QWidget* parent)
    : QWidget(parent), index_(index) {
    FillSlider::Format format;
    if (valueLabel) {
        format = [valueLabel](double position) {
            return valueLabel(FillSliderRules::steppedIndex(position)).toStdString();
        };
    }
    slider_ = new FillSlider(index, FillSliderRules::steppedRange(steps), 1, FillSlider::Style::fill, title,
                             std::move(format), true, true, this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(slider_);
    connect(slider_, &FillSlider::valueChanged, this, [this](double position) {
        const int next = FillSliderRules::steppedIndex(position);
        if (next != index_) {
            index_ = next;
            Q_EMIT indexChanged(index_);
        }
    });
}

void SteppedSlider::setIndex(int index) {
    index_ = index;
    slider_->setValue(index);
}

}  // namespace tavrin
