#include "Tavrin/DesignSystem/ToggleRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "Tavrin/DesignSystem/KitShape.h"
#include "Tavrin/DesignSystem/KitStyle.h"
#include "Tavrin/DesignSystem/Symbol.h"
#include "TavrinCore/DesignSystem/SystemColors.h"

namespace tavrin {

namespace {

class SymbolView : public QWidget {
public:
    SymbolView(std::string name, QWidget* parent) : QWidget(parent), name_(std::move(name)) {
        setFont(KitStyle::font(KitStyle::TextStyle::title3));
        setFixedWidth(24);
    }
    QSize sizeHint() const override { return {24, int(Symbol::side(font()))}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const double side = Symbol::side(font());
        Symbol::paint(painter, name_, QRectF((width() - side) / 2, 0, side, side),
                      SystemColors::label(KitStyle::appearance(), ColorLevel::secondary));
    }

private:
    std::string name_;
};

}  // namespace

SwitchControl::SwitchControl(QWidget* parent) : QAbstractButton(parent), animator_(this) {
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&animator_, &Animator::changed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::toggled, this, &SwitchControl::moveKnob);
}

void SwitchControl::moveKnob() {
    const KitAnimation motion = KitStyle::reduceMotion() || !isVisible() ? KitAnimation::none()
                                                                         : KitAnimation::spring(0.2, 0.9);
    animator_.animate(0, isChecked() ? 1 : 0, motion);
}

void SwitchControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1 : 0.4);
    const Appearance appearance = KitStyle::appearance();
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double t = knobPosition();
    QColor off = SystemColors::fill(appearance, ColorLevel::primary);
    off.setAlphaF(std::min(1.0f, off.alphaF() * 2.2f));
    const QColor on = Theme::accent();
    const auto lerp = [t](float a, float b) { return float(a + (b - a) * t); };
    const QColor fill = QColor::fromRgbF(lerp(off.redF(), on.redF()), lerp(off.greenF(), on.greenF()),
                                         lerp(off.blueF(), on.blueF()), lerp(off.alphaF(), on.alphaF()));
    painter.fillPath(KitShape::capsule(track), fill);
    const double knob = track.height() - 2;
    const QRectF knobRect(track.left() + 1 + (track.width() - knob - 2) * t, track.top() + 1, knob, knob);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knobRect);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(KitShape::capsule(QRectF(rect()).adjusted(0, 0, 0, 0)));
    }
}

ToggleRow::ToggleRow(const QString& title, std::optional<QString> subtitle, std::optional<std::string> systemImage,
                     bool isOn, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    if (systemImage) {
        symbol_ = new SymbolView(*systemImage, this);
        symbol_->setAccessibleName(QString());
        row->addWidget(symbol_, 0, Qt::AlignTop);
    }
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    title_ = new QLabel(title, this);
    title_->setFont(KitStyle::font(KitStyle::TextStyle::headline));
    texts->addWidget(title_);
    if (subtitle) {
        subtitle_ = new QLabel(*subtitle, this);
        subtitle_->setFont(KitStyle::font(KitStyle::TextStyle::callout));
        subtitle_->setWordWrap(true);
        QPalette secondary = subtitle_->palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            secondary.setColor(group, QPalette::WindowText,
                               SystemColors::label(KitStyle::appearance(), ColorLevel::secondary));
        }
        subtitle_->setPalette(secondary);
        texts->addWidget(subtitle_);
    }
    row->addLayout(texts, 1);
    switch_ = new SwitchControl(this);
    switch_->setChecked(isOn);
    switch_->setAccessibleName(title);
    switch_->setAccessibleDescription(subtitle.value_or(QString()));
    row->addWidget(switch_, 0, Qt::AlignVCenter);
    connect(switch_, &QAbstractButton::toggled, this, &ToggleRow::toggled);
}

bool ToggleRow::isOn() const { return switch_->isChecked(); }

void ToggleRow::setOn(bool on) { switch_->setChecked(on); }

}  // namespace tavrin
