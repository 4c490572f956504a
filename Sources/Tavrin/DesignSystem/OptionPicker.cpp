#include "Tavrin/DesignSystem/OptionPicker.h"

#include <QPainter>

#include "Tavrin/DesignSystem/FlowLayout.h"
#include "Tavrin/DesignSystem/KitShape.h"
#include "Tavrin/DesignSystem/KitStyle.h"
#include "Tavrin/DesignSystem/Symbol.h"
#include "TavrinCore/DesignSystem/SystemColors.h"

namespace tavrin {

namespace {

constexpr double checkSlot = 16;

KitAnimation selectionAnimation() {
    return KitStyle::reduceMotion() ? KitAnimation::none() : KitAnimation::spring(0.28, 0.9);
}

QRectF lerp(const QRectF& a, const QRectF& b, double t) {
    const auto mix = [t](double x, double y) { return x + (y - x) * t; };
    return {mix(a.x(), b.x()), mix(a.y(), b.y()), mix(a.width(), b.width()), mix(a.height(), b.height())};
}

}  // namespace

OptionChip::OptionChip(const QString& title, QWidget* parent) : KitButton(parent) {
    setText(title);
    setAccessibleName(title);
    setCheckable(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&animator_, &Animator::changed, this, [this] { updateGeometry(); });
}

void OptionChip::setSelected(bool selected, const KitAnimation& animation) {
    selected_ = selected;
    setChecked(selected);
    animator_.animate(checkChannel, selected ? checkSlot : 0, animation);
    update();
}

void OptionChip::setSwatch(std::optional<QColor> colour) {
    swatch_ = colour;
    updateGeometry();
    update();
}

QSize OptionChip::sizeHint() const {
    const QFontMetricsF metrics(font());
    const double dot = swatch_ ? 12 + 6 : 0;
    const double width = 12 + checkmarkWidth() + dot + metrics.horizontalAdvance(text()) + 12;
    return QSizeF(std::ceil(width), std::ceil(metrics.height() + 12)).toSize();
}

QPainterPath OptionChip::hitShape() const { return KitShape::roundedRect(rect(), 8); }

void OptionChip::paintButton(QPainter& painter, const QRectF& r) {
    const Appearance appearance = KitStyle::appearance();
    if (!selected_) {
        painter.fillPath(KitShape::roundedRect(r, 8), ControlStyle::optionFill(controlState(), false, appearance));
    } else if (!highlightByPicker_) {
        painter.fillPath(KitShape::roundedRect(r, 8), ControlStyle::optionFill(controlState(), true, appearance));
    }
    const QColor ink = ControlStyle::optionForeground(selected_, appearance);
    const QRectF content = r.adjusted(12, 6, -12, -6);
    double x = content.left();
    const double slot = checkmarkWidth();
    if (slot > 0.01) {
        // The checkmark keeps its size and is clipped to the opening slot; it shows only while selected.
        const QFont caption = KitStyle::font(KitStyle::TextStyle::caption);
        const double side = Symbol::side(caption);
        painter.save();
        painter.setClipRect(QRectF(x, r.top(), slot, r.height()));
        if (selected_) {
            Symbol::paint(painter, "checkmark", QRectF(x, content.center().y() - side / 2, side, side), ink, 1.3);
        }
        painter.restore();
        x += slot;
    }
    if (swatch_) {
        const QRectF dot(x, content.center().y() - 6, 12, 12);
        painter.setBrush(*swatch_);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(dot);
        QColor border = SystemColors::label(appearance, ColorLevel::primary);
        border.setAlphaF(0.25f);
        painter.setPen(QPen(border, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
        x += 12 + 6;
    }
    painter.setFont(font());
    painter.setPen(ink);
    const QRectF textRect(x, content.top(), std::max(0.0, content.right() - x), content.height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, textRect.width() + 0.5));
}

OptionPicker::OptionPicker(std::vector<PickerOption> options, QVariant selection, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), selection_(std::move(selection)), animator_(this) {
    auto* flow = new FlowLayout(this, 6);
    for (std::size_t i = 0; i < options_.size(); ++i) {
        auto* chip = new OptionChip(options_[i].title, this);
        chip->setHighlightDrawnByPicker(true);
        connect(chip, &QAbstractButton::clicked, this, [this, i] { select(int(i)); });
        flow->addWidget(chip);
        chips_.push_back(chip);
    }
    connect(&animator_, &Animator::changed, this, qOverload<>(&QWidget::update));
    animator_.set(0, 1);
    apply(KitAnimation::none());
}

int OptionPicker::selectedIndex() const {
    for (std::size_t i = 0; i < options_.size(); ++i) {
        if (selection_.isValid() && options_[i].value == selection_) {
            return int(i);
        }
    }
    return -1;
}

QRectF OptionPicker::highlightRect() const {
    const int index = selectedIndex();
    if (index < 0) {
        return {};
    }
    const QRectF target = chips_[std::size_t(index)]->geometry();
    if (highlightFrom_.isEmpty()) {
        return target;
    }
    return lerp(highlightFrom_, target, animator_.value(0));
}

void OptionPicker::setSelection(const QVariant& value) {
    selection_ = value;
    highlightFrom_ = QRectF();
    apply(KitAnimation::none());
}

void OptionPicker::setDisabledValues(const QVariantList& values) {
    for (std::size_t i = 0; i < options_.size(); ++i) {
        chips_[i]->setEnabled(!values.contains(options_[i].value));
    }
    update();
}

void OptionPicker::setSwatch(std::function<QColor(const QVariant&)> swatch) {
    for (std::size_t i = 0; i < options_.size(); ++i) {
        chips_[i]->setSwatch(swatch ? std::optional<QColor>(swatch(options_[i].value)) : std::nullopt);
    }
    layout()->invalidate();
}

void OptionPicker::select(int index) {
    const int previous = selectedIndex();
    highlightFrom_ = previous >= 0 && previous != index ? highlightRect() : QRectF();
    selection_ = options_[std::size_t(index)].value;
    const KitAnimation animation = selectionAnimation();
    apply(animation);
    if (!highlightFrom_.isEmpty()) {
        animator_.set(0, 0);
        animator_.animate(0, 1, animation);
    }
    Q_EMIT selectionWritten(selection_);
}

void OptionPicker::apply(const KitAnimation& animation) {
    const int index = selectedIndex();
    for (std::size_t i = 0; i < chips_.size(); ++i) {
        chips_[i]->setSelected(int(i) == index, animation);
    }
    // The chips' widths follow their checkmark slots while those move.
    for (OptionChip* chip : chips_) {
        chip->updateGeometry();
    }
    update();
}

void OptionPicker::paintEvent(QPaintEvent*) {
    const int index = selectedIndex();
    if (index < 0) {
        return;
    }
    const OptionChip* chip = chips_[std::size_t(index)];
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(chip->isEnabled() ? 1 : 0.4);
    const QRectF r = highlightRect();
    const double scale = chip->pressScale();
    painter.translate(r.center());
    painter.scale(scale, scale);
    painter.translate(-r.center());
    painter.fillPath(KitShape::roundedRect(r, 8),
                     ControlStyle::optionFill(chip->controlState(), true, KitStyle::appearance()));
}

}  // namespace tavrin
