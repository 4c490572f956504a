#include "Tavrin/DesignSystem/FillSlider.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

#include "Tavrin/DesignSystem/KitStyle.h"
#include "Tavrin/DesignSystem/SliderAccessibility.h"
#include "Tavrin/DesignSystem/SliderParts.h"

namespace tavrin {

namespace {

enum Channel { highlight, line, pill, lens };

QPainterPath roundedRect(const QRectF& r, double radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

QPainterPath capsule(QPointF centre, QSizeF size) {
    return roundedRect(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size),
                       std::min(size.width(), size.height()) / 2);
}

QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(
        float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

}  // namespace

FillSlider::FillSlider(double value, SliderRange range, std::optional<double> step, Style style, const QString& title,
                       Format format, bool showsStops, bool allowsValueEntry, QWidget* parent)
    : QWidget(parent),
      value_(value),
      range_(range),
      step_(step),
      style_(style),
      title_(title),
      format_(std::move(format)),
      showsStops_(showsStops),
      allowsValueEntry_(allowsValueEntry),
      metrics_(SliderMetrics::forSize(size_)),
      field_(new QLineEdit(this)) {
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setFixedHeight(int(metrics_.height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    field_->hide();
    field_->setFrame(false);
    field_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field_->installEventFilter(this);
    connect(field_, &QLineEdit::returnPressed, this, &FillSlider::commitEntry);
    connect(&animator_, &Animator::changed, this, qOverload<>(&QWidget::update));
    animator_.set(line, 1);
    measureValue();
    AccessibleSlider access;
    access.value = [this] { return value_; };
    access.setValue = [this](double v) { write(SliderTrack::snapped(v, range_, step_)); };
    access.minimum = range_.lower;
    access.maximum = range_.upper;
    access.step = step_;
    access.valueText = [this] { return format_ ? formattedValue() : QLocale().toString(value_); };
    setAccessibleSlider(this, std::move(access));
    setAccessibleName(title);
}

FillSlider::~FillSlider() = default;

void FillSlider::setValue(double value) {
    if (value == value_) {
        return;
    }
    value_ = value;
    measureValue();
    update();
}

void FillSlider::setFormat(Format format) {
    format_ = std::move(format);
    valueWidth_ = 0;
    measureValue();
    update();
}

void FillSlider::setControlSize(SliderSize size) {
    size_ = size;
    metrics_ = SliderMetrics::forSize(size);
    setFixedHeight(int(metrics_.height));
    valueWidth_ = 0;
    measureValue();
    placeField();
    update();
}

void FillSlider::setLabelsHidden(bool hidden) {
    labelsHidden_ = hidden;
    update();
}

bool FillSlider::isHighlighted() const {
    return isEnabled() && (hovering_ || dragging_ || entering_);
}

bool FillSlider::canEnter() const {
    return FillSliderRules::canEnter(allowsValueEntry_, isEnabled(), format_ ? &format_ : nullptr, range_);
}

double FillSlider::valueCellWidth() const {
    return format_ ? valueWidth_ + 2 * metrics_.textPadding : 0;
}

double FillSlider::travelWidth() const {
    return std::max(0.0, width() - (format_ ? valueCellWidth() + 1 : 0));
}

SliderTrack FillSlider::track() const {
    return {travelWidth(), metrics_.knobInset()};
}

double FillSlider::knobX() const {
    return FillSliderRules::knobX(value_, range_, track());
}

bool FillSlider::drawsTitle() const {
    return !labelsHidden_ && !title_.isEmpty();
}

double FillSlider::titleWidth() const {
    if (!drawsTitle()) {
        return 0;
    }
    const double natural = QFontMetricsF(SliderParts::font(metrics_)).horizontalAdvance(title_);
    return std::min(travelWidth(), metrics_.textPadding + natural + metrics_.knobInset());
}

std::vector<double> FillSlider::tickXs() const {
    if (!showsStops_) {
        return {};
    }
    return FillSliderRules::tickXs(range_, step_, track(), knobX(), titleWidth());
}

QString FillSlider::formattedValue() const {
    return format_ ? QString::fromStdString(format_(value_)) : QString();
}

void FillSlider::measureValue() {
    if (!format_) {
        return;
    }
    const QFontMetricsF fm(SliderParts::valueFont(metrics_));
    const double before = valueWidth_;
    for (const double v : {range_.lower, range_.upper, value_}) {
        valueWidth_ = std::max(valueWidth_, std::ceil(fm.horizontalAdvance(QString::fromStdString(format_(v)))));
    }
    if (valueWidth_ != before) {
        placeField();
        updateGeometry();
    }
}

QSize FillSlider::sizeHint() const {
    return {220, int(metrics_.height)};
}

QSize FillSlider::minimumSizeHint() const {
    return {int(valueCellWidth() + 2 * metrics_.knobInset() + 1), int(metrics_.height)};
}

void FillSlider::write(double value) {
    if (value == value_) {
        return;
    }
    value_ = value;
    measureValue();
    update();
    Q_EMIT valueChanged(value_);
}

void FillSlider::dragTo(double x) {
    write(FillSliderRules::dragValue(x, track(), range_, step_));
}

void FillSlider::updateLooks() {
    const bool reduce = KitStyle::reduceMotion();
    const bool highlighted = isHighlighted();
    const KitAnimation fade = KitAnimation::easeOut(0.15);
    const KitAnimation dragMotion = reduce ? KitAnimation::easeOut(0.1) : KitAnimation::spring(0.25, 0.85);
    animator_.animate(highlight, highlighted ? 1 : 0, fade);
    animator_.animate(lens, dragging_ ? 1 : 0, dragMotion);
    animator_.animate(pill, !dragging_ && highlighted ? 1 : 0, dragging_ ? dragMotion : fade);
    animator_.animate(line, !dragging_ && !highlighted ? 1 : 0, fade);
    unsetCursor();
    update();
}

void FillSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        return;
    }
    const double x = event->position().x();
    if (format_ && x > travelWidth()) {
        beginEntry();
        return;
    }
    if (entering_) {
        commitEntry();
    }
    dragging_ = true;
    Q_EMIT editingChanged(true);
    updateLooks();
    dragTo(x);
}

void FillSlider::mouseMoveEvent(QMouseEvent* event) {
    const double x = event->position().x();
    if (dragging_) {
        dragTo(x);
        return;
    }
    const bool inCell = format_ && x > travelWidth();
    setCursor(!isEnabled() ? Qt::ArrowCursor
              : inCell     ? (canEnter() ? Qt::IBeamCursor : Qt::ArrowCursor)
                           : Qt::SplitHCursor);
}

void FillSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragging_) {
        return;
    }
    dragging_ = false;
    updateLooks();
    Q_EMIT editingChanged(false);
}

void FillSlider::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

void FillSlider::enterEvent(QEnterEvent*) {
    hovering_ = true;
    updateLooks();
}

void FillSlider::leaveEvent(QEvent*) {
    hovering_ = false;
    updateLooks();
}

void FillSlider::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        updateLooks();
    }
    QWidget::changeEvent(event);
}

void FillSlider::resizeEvent(QResizeEvent*) {
    placeField();
}

void FillSlider::placeField() {
    if (!format_) {
        return;
    }
    field_->setFont(SliderParts::font(metrics_));
    field_->setGeometry(
        QRectF(travelWidth() + 1 + metrics_.textPadding, 0, valueWidth_, metrics_.height).toAlignedRect());
}

void FillSlider::beginEntry() {
    if (!canEnter() || entering_) {
        return;
    }
    entering_ = true;
    field_->setText(formattedValue());
    QPalette p = field_->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, SliderPalette::textColor(KitStyle::appearance()));
    field_->setPalette(p);
    placeField();
    field_->show();
    updateLooks();
    // Focus once the field is on screen.
    QTimer::singleShot(0, field_, [this] {
        if (entering_) {
            field_->setFocus(Qt::OtherFocusReason);
            field_->selectAll();
        }
    });
}

void FillSlider::commitEntry() {
    if (!entering_) {
        return;
    }
    entering_ = false;
    const std::string draft = field_->text().toStdString();
    field_->hide();
    updateLooks();
    if (!format_) {
        return;
    }
    const std::optional<double> typed = SliderValueEntry::value(draft, format_, range_, step_);
    if (!typed) {
        return;
    }
    Q_EMIT editingChanged(true);
    write(*typed);
    Q_EMIT editingChanged(false);
}

void FillSlider::cancelEntry() {
    if (!entering_) {
        return;
    }
    entering_ = false;
    field_->hide();
    updateLooks();
}

bool FillSlider::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            cancelEntry();
            return true;
        }
        if (event->type() == QEvent::FocusOut) {
            commitEntry();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FillSlider::paintTravel(QPainter& painter, double hl) const {
    const Appearance a = KitStyle::appearance();
    const SliderMetrics& m = metrics_;
    const double h = m.height;
    const double kx = knobX();
    if (style_ == Style::fill) {
        const QRectF fill(0, 0, kx, h);
        QLinearGradient rest(0, 0, kx, 0);
        rest.setColorAt(0, SliderPalette::restFillStart(a));
        rest.setColorAt(1, SliderPalette::restFillEnd(a));
        painter.fillRect(fill, rest);
        if (hl > 0) {
            QLinearGradient accent(0, 0, kx, 0);
            accent.setColorAt(0, SliderPalette::accentFillStart());
            accent.setColorAt(1, SliderPalette::accentFillEnd());
            painter.save();
            painter.setOpacity(painter.opacity() * hl);
            painter.fillRect(fill, accent);
            painter.restore();
        }
    }
    SliderParts::paintTicks(painter, m, tickXs(), a);
    if (drawsTitle()) {
        const QRectF titleBox(0, 0, std::max(0.0, titleWidth() - m.knobInset() + m.textPadding), h);
        SliderLabels::paint(painter, titleBox, title_, std::nullopt, m,
                            mix(SliderPalette::restTextColor(a), SliderPalette::textColor(a), hl));
    }
}

void FillSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Appearance a = KitStyle::appearance();
    const SliderMetrics& m = metrics_;
    const double h = m.height;
    const double hl = isEnabled() ? animator_.value(highlight) : 0;
    painter.setOpacity(isEnabled() ? 1 : 0.45);

    const QRectF bar(0, 0, width(), h);
    const QPainterPath shape = roundedRect(bar, m.cornerRadius);
    // The two shadows below the bar's edge.
    QColor soft = SliderPalette::edgeShadow(a);
    soft.setAlphaF(soft.alphaF() * 0.5f);
    painter.fillPath(roundedRect(bar.translated(0, 1), m.cornerRadius).subtracted(shape), soft);
    painter.fillPath(roundedRect(bar.translated(0, 0.5), m.cornerRadius).subtracted(shape),
                     SliderPalette::edgeShadow(a));
    painter.fillPath(shape, mix(SliderPalette::restTrack(a), SliderPalette::hoverTrack(a), hl));

    painter.save();
    painter.setClipPath(shape);
    const double travel = travelWidth();
    const double kx = knobX();
    const double lensShown = animator_.value(lens);
    QPainterPath content;
    content.addRect(QRectF(0, 0, travel, h));
    if (dragging_) {
        const Size cut = m.lensSize();
        content = content.subtracted(capsule({kx, h * 0.5}, {cut.width, cut.height}));
    }
    painter.setClipPath(content, Qt::IntersectClip);
    paintTravel(painter, hl);
    if (lensShown > 0.001) {
        // The lens backdrop: the travel seen through the lens, blurred, in the capsule cut out for it.
        const double ratio = devicePixelRatioF();
        QImage travelImage((QSizeF(travel, h) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        travelImage.setDevicePixelRatio(ratio);
        travelImage.fill(Qt::transparent);
        {
            QPainter inner(&travelImage);
            inner.setRenderHint(QPainter::Antialiasing);
            paintTravel(inner, hl);
        }
        // Shrinking to a quarter and back with smoothing stands in for a blur of radius 2.
        const QImage blurred =
            travelImage.scaled(travelImage.size() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .scaled(travelImage.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const Size cut = m.lensSize();
        painter.save();
        painter.setClipPath(shape);
        painter.setClipPath(capsule({kx, h * 0.5}, {cut.width, cut.height}), Qt::IntersectClip);
        painter.setOpacity(painter.opacity() * lensShown);
        painter.drawImage(QRectF(0, 0, travel, h), blurred);
        painter.restore();
    }
    painter.restore();

    if (format_) {
        const double dh = m.dividerHeight();
        painter.fillRect(QRectF(travel, (h - dh) / 2, 1, dh), SliderPalette::tickColor(a));
        const QRectF cell(travel + 1, 0, valueCellWidth(), h);
        if (entering_) {
            painter.save();
            painter.setClipPath(shape);
            painter.fillRect(cell, SliderPalette::entryBackground(a));
            painter.restore();
        } else {
            painter.setFont(SliderParts::valueFont(m));
            painter.setPen(SliderPalette::restTextColor(a));
            painter.drawText(cell.adjusted(m.textPadding, 0, -m.textPadding, 0), Qt::AlignRight | Qt::AlignVCenter,
                             formattedValue());
        }
    }

    SliderParts::KnobShow show;
    show.line = animator_.value(line);
    show.pill = isEnabled() ? animator_.value(pill) : 0;
    show.lens = lensShown;
    SliderParts::paintKnob(painter, m, {kx, h * 0.5}, show, KitStyle::reduceMotion(), a);
}

}  // namespace tavrin
