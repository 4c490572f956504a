#include "Tavrin/DesignSystem/TilePicker.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "Tavrin/DesignSystem/KitStyle.h"
#include "TavrinCore/DesignSystem/SystemColors.h"
#include "TavrinCore/DesignSystem/TileLayout.h"

namespace tavrin {

TileCaption::TileCaption(std::vector<QString> summaries, bool steady, QWidget* parent)
    : QWidget(parent), summaries_(std::move(summaries)), steady_(steady), animator_(this) {
    setFont(KitStyle::font(KitStyle::TextStyle::callout));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&animator_, &Animator::changed, this, qOverload<>(&QWidget::update));
    animator_.set(0, 1);
}

void TileCaption::show(const QString& text) {
    if (text == current_) {
        return;
    }
    previous_ = current_;
    current_ = text;
    animator_.set(0, 0);
    animator_.animate(0, 1, KitAnimation::easeOut(0.15));
    if (!steady_) {
        updateGeometry();
    }
}

int TileCaption::textHeight(const QString& text, int width) const {
    if (text.isEmpty()) {
        return 0;
    }
    return QFontMetrics(font()).boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::TextWordWrap, text).height();
}

int TileCaption::heightForWidth(int width) const {
    int height = textHeight(current_, width);
    if (steady_) {
        for (const QString& summary : summaries_) {
            height = std::max(height, textHeight(summary, width));
        }
    }
    return std::max(height, steady_ ? 0 : QFontMetrics(font()).height() * (current_.isEmpty() ? 0 : 1));
}

QSize TileCaption::sizeHint() const { return {200, heightForWidth(std::max(200, width()))}; }

void TileCaption::resizeEvent(QResizeEvent*) { updateGeometry(); }

void TileCaption::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(SystemColors::label(KitStyle::appearance(), ColorLevel::secondary));
    const double p = std::clamp(animator_.value(0), 0.0, 1.0);
    const QRect area = rect();
    if (p < 1 && !previous_.isEmpty()) {
        painter.setOpacity(1 - p);
        painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, previous_);
    }
    painter.setOpacity(p);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, current_);
}

TilePicker::TilePicker(std::vector<TileOption> options, QVariant selection, std::optional<int> columns,
                       bool steadyCaption, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), selection_(std::move(selection)) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    QLayout* tilesLayout = nullptr;
    QGridLayout* grid = nullptr;
    if (columns && *columns >= 1) {
        grid = new QGridLayout();
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(6);
        for (int c = 0; c < *columns; ++c) {
            grid->setColumnStretch(c, 1);
            grid->setColumnMinimumWidth(c, 10);
        }
        tilesLayout = grid;
    } else {
        auto* row = new QHBoxLayout();
        row->setSpacing(6);
        tilesLayout = row;
    }
    for (std::size_t i = 0; i < options_.size(); ++i) {
        const TileOption& option = options_[i];
        auto* tile = new TileButton(option.name, option.icon, this);
        tile->setAccessibleDescription(option.summary.value_or(QString()));
        tile->installEventFilter(this);
        connect(tile, &QAbstractButton::clicked, this, [this, i] {
            selection_ = options_[i].value;
            refresh(true);
            Q_EMIT selectionWritten(selection_);
        });
        if (grid != nullptr) {
            grid->addWidget(tile, int(i) / *columns, int(i) % *columns);
        } else {
            static_cast<QHBoxLayout*>(tilesLayout)->addWidget(tile, 1);
        }
        tiles_.push_back(tile);
    }
    stack->addLayout(tilesLayout);
    bool anySummary = false;
    std::vector<QString> summaries;
    for (const TileOption& option : options_) {
        anySummary = anySummary || option.summary.has_value();
        summaries.push_back(option.summary.value_or(QString()));
    }
    if (anySummary) {
        caption_ = new TileCaption(std::move(summaries), steadyCaption, this);
        stack->addWidget(caption_);
    }
    refresh(false);
}

void TilePicker::setSelection(const QVariant& value) {
    selection_ = value;
    refresh(true);
}

std::optional<std::size_t> TilePicker::captionedIndex() const {
    std::vector<QVariant> values;
    for (const TileOption& option : options_) {
        values.push_back(option.value);
    }
    std::optional<QVariant> hovered;
    if (hover_.hovered) {
        hovered = options_[std::size_t(*hover_.hovered)].value;
    }
    std::optional<QVariant> selected;
    if (selection_.isValid()) {
        selected = selection_;
    }
    return TileLayout::captioned<QVariant>(values, hovered, selected);
}

void TilePicker::refresh(bool animated) {
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        tiles_[i]->setSelected(selection_.isValid() && options_[i].value == selection_, animated);
    }
    if (caption_ != nullptr) {
        const auto index = captionedIndex();
        caption_->show(index ? options_[*index].summary.value_or(QString()) : QString());
    }
}

bool TilePicker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        for (std::size_t i = 0; i < tiles_.size(); ++i) {
            if (tiles_[i] == watched) {
                event->type() == QEvent::Enter ? hover_.enter(int(i)) : hover_.leave(int(i));
                refresh(true);
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tavrin
