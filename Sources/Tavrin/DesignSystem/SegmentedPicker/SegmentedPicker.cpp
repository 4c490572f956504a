#include "Tavrin/DesignSystem/SegmentedPicker/SegmentedPicker.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

#include "Tavrin/DesignSystem/KitShape.h"
#include "Tavrin/DesignSystem/KitStyle.h"
#include "Tavrin/DesignSystem/Symbol.h"
#include "TavrinCore/DesignSystem/ControlStyle.h"
#include "TavrinCore/DesignSystem/SegmentRow.h"
#include "TavrinCore/DesignSystem/SystemColors.h"

namespace tavrin {

namespace {

QFont segmentFont() {
    QFont font = KitStyle::font(KitStyle::TextStyle::body);
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    return font;
}

QRectF lerp(const QRectF& a, const QRectF& b, double t) {
    const auto mix = [t](double x, double y) { return x + (y - x) * t; };
    return {mix(a.x(), b.x()), mix(a.y(), b.y()), mix(a.width(), b.width()), mix(a.height(), b.height())};
}

}  // namespace

Segment::Segment(SegmentedPickerPills& pills, int index, const QString& title, std::string symbol)
    : QAbstractButton(&pills), pills_(pills), index_(index), symbol_(std::move(symbol)) {
    setText(title);
    setAccessibleName(title);
    setCheckable(true);
    setFont(segmentFont());
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
}

QSize Segment::sizeHint() const {
    const QFontMetricsF metrics(font());
    const double side = Symbol::exists(symbol_) ? Symbol::side(font()) + 6 : 0;
    const double label = side + metrics.horizontalAdvance(text()) + 24;
    const double width = std::max(label, pills_.minimumSegmentWidth());
    const double height = std::max(metrics.height(), pills_.trackHeight() - 6);
    return QSizeF(std::ceil(width), std::ceil(height)).toSize();
}

void Segment::enterEvent(QEnterEvent* event) {
    pills_.hover_.enter(index_);
    pills_.update();
    QAbstractButton::enterEvent(event);
}

void Segment::leaveEvent(QEvent* event) {
    pills_.hover_.leave(index_);
    pills_.update();
    QAbstractButton::leaveEvent(event);
}

void Segment::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1 : 0.4);
    const bool selected = pills_.isSelected(index_);
    const QColor ink = ControlStyle::segmentLabel(selected, pills_.hovered() == index_, KitStyle::appearance());
    const QFontMetricsF metrics(font());
    const bool hasSymbol = Symbol::exists(symbol_);
    const double side = hasSymbol ? Symbol::side(font()) : 0;
    const double gap = hasSymbol ? 6 : 0;
    const QRectF inner = QRectF(rect()).adjusted(12, 0, -12, 0);
    const double textWidth = std::min(metrics.horizontalAdvance(text()), std::max(0.0, inner.width() - side - gap));
    double x = inner.center().x() - (side + gap + textWidth) / 2;
    if (hasSymbol) {
        Symbol::paint(painter, symbol_, QRectF(x, inner.center().y() - side / 2, side, side), ink);
        x += side + gap;
    }
    painter.setPen(ink);
    painter.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     metrics.elidedText(text(), Qt::ElideRight, textWidth + 0.5));
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(KitShape::roundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 7));
    }
}

SegmentedPickerPills::SegmentedPickerPills(std::vector<PickerOption> options, std::optional<QVariant> selection,
                                           double height, double minimumSegmentWidth,
                                           std::optional<std::vector<std::string>> symbols, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), selection_(std::move(selection)), height_(height),
      minimumSegmentWidth_(minimumSegmentWidth), animator_(this) {
    for (std::size_t i = 0; i < options_.size(); ++i) {
        // A symbol list shorter than the options is never read past its end.
        const std::string symbol = symbols && i < symbols->size() ? (*symbols)[i] : std::string();
        auto* segment = new Segment(*this, int(i), options_[i].title, symbol);
        segment->setChecked(isSelected(int(i)));
        connect(segment, &QAbstractButton::clicked, this, [this, i] { select(int(i)); });
        segments_.push_back(segment);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&animator_, &Animator::changed, this, qOverload<>(&QWidget::update));
    animator_.set(0, 1);
}

bool SegmentedPickerPills::isSelected(int index) const {
    return selection_ && selection_->isValid() && options_[std::size_t(index)].value == *selection_;
}

int SegmentedPickerPills::firstSelected() const {
    for (std::size_t i = 0; i < options_.size(); ++i) {
        if (isSelected(int(i))) {
            return int(i);
        }
    }
    return -1;
}

void SegmentedPickerPills::setSelection(std::optional<QVariant> value) {
    selection_ = std::move(value);
    pillFrom_ = QRectF();
    for (Segment* segment : segments_) {
        segment->setChecked(isSelected(segment->index()));
    }
    update();
}

void SegmentedPickerPills::select(int index) {
    const int previous = firstSelected();
    pillFrom_ = previous >= 0 && previous != index ? pillRect() : QRectF();
    selection_ = options_[std::size_t(index)].value;
    for (Segment* segment : segments_) {
        segment->setChecked(isSelected(segment->index()));
        segment->update();
    }
    if (!pillFrom_.isEmpty() && !KitStyle::reduceMotion()) {
        animator_.set(0, 0);
        animator_.animate(0, 1, KitAnimation::spring(0.28, 0.9));
    } else {
        pillFrom_ = QRectF();
        animator_.set(0, 1);
    }
    update();
    Q_EMIT selectionWritten(*selection_);
}

QRectF SegmentedPickerPills::pillRect() const {
    const int index = firstSelected();
    if (index < 0) {
        return {};
    }
    const QRectF target = segments_[std::size_t(index)]->geometry();
    return pillFrom_.isEmpty() ? target : lerp(pillFrom_, target, animator_.value(0));
}

QSize SegmentedPickerPills::sizeHint() const {
    std::vector<Size> ideals;
    for (const Segment* segment : segments_) {
        const QSize s = segment->sizeHint();
        ideals.push_back({double(s.width()), double(s.height())});
    }
    const Size row = SegmentRow::sizeThatFits(ideals, std::nullopt);
    return QSizeF(std::ceil(row.width) + 6, std::ceil(row.height) + 6).toSize();
}

void SegmentedPickerPills::resizeEvent(QResizeEvent*) { relayout(); }

void SegmentedPickerPills::relayout() {
    std::vector<Size> ideals;
    for (const Segment* segment : segments_) {
        const QSize s = segment->sizeHint();
        ideals.push_back({double(s.width()), double(s.height())});
    }
    const Size row = SegmentRow::sizeThatFits(ideals, double(width() - 6));
    const auto frames = SegmentRow::place(ideals, Rect(3, 3, row.width, height() - 6));
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        const Rect& f = frames[i];
        const int left = int(std::lround(f.x()));
        segments_[i]->setGeometry(left, int(f.y()), int(std::lround(f.x() + f.width())) - left, int(f.height()));
    }
}

void SegmentedPickerPills::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Appearance appearance = KitStyle::appearance();
    painter.fillPath(KitShape::roundedRect(rect(), 10), SystemColors::fill(appearance, ColorLevel::tertiary));
    const QRectF pill = pillRect();
    if (pill.isEmpty()) {
        return;
    }
    // The pill's shadow: black at 12 %, 2 points of blur, 1 point down.
    for (int i = 2; i >= 1; --i) {
        painter.fillPath(KitShape::roundedRect(pill.translated(0, 1).adjusted(-i * 0.5, -i * 0.5, i * 0.5, i * 0.5),
                                               7 + i * 0.5),
                         QColor(0, 0, 0, 15));
    }
    painter.fillPath(KitShape::roundedRect(pill, 7), ControlStyle::invertedFill(appearance));
}

SegmentedPicker::SegmentedPicker(std::vector<PickerOption> options, std::optional<QVariant> selection, Size size,
                                 double minimumSegmentWidth, std::function<std::string(const QVariant&)> symbol,
                                 QWidget* parent)
    : QWidget(parent) {
    std::optional<std::vector<std::string>> symbols;
    if (symbol) {
        symbols.emplace();
        for (const PickerOption& option : options) {
            symbols->push_back(symbol(option.value));
        }
    }
    const double height = size == Size::extraLarge ? 38 : 32;
    pills_ = new SegmentedPickerPills(std::move(options), std::move(selection), height, minimumSegmentWidth,
                                      std::move(symbols), this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pills_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(pills_, &SegmentedPickerPills::selectionWritten, this, &SegmentedPicker::selectionWritten);
}

}  // namespace tavrin
