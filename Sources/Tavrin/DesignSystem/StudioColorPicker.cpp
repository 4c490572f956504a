#include "Tavrin/DesignSystem/StudioColorPicker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include "Tavrin/DesignSystem/ColorPads.h"
#include "Tavrin/DesignSystem/HexTextField.h"
#include "Tavrin/DesignSystem/IconButton.h"
#include "Tavrin/DesignSystem/KitStyle.h"
#include "Tavrin/DesignSystem/RecentColorsStore.h"
#include "Tavrin/DesignSystem/ScreenColorSampler.h"
#include "Tavrin/DesignSystem/SwatchGrid.h"
#include "TavrinCore/Controls/ColorEditing.h"
#include "TavrinCore/Controls/RecentColors.h"
#include "TavrinCore/DesignSystem/SystemColors.h"

namespace tavrin {

namespace {

// The renderers' lenient reading of a colour text, as an opaque colour.
QColor previewColor(const QString& text) {
    const RGB rgb = HexColor::rgb(text.toStdString());
    return QColor::fromRgbF(float(rgb.red), float(rgb.green), float(rgb.blue));
}

class PreviewSwatch : public QWidget {
public:
    explicit PreviewSwatch(const StudioColorPicker* picker, QWidget* parent) : QWidget(parent), picker_(picker) {
        setFixedSize(28, 22);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(shape, previewColor(picker_->hex()));
        QPainterPath border;
        border.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5.5, 5.5);
        QColor edge = SystemColors::label(KitStyle::appearance(), ColorLevel::primary);
        edge.setAlphaF(0.14f);
        painter.strokePath(border, QPen(edge, 1));
    }

private:
    const StudioColorPicker* picker_;
};

}  // namespace

StudioColorPicker::StudioColorPicker(const QString& hex, QWidget* parent)
    : QWidget(parent), hex_(hex), hsb_(HSBColor::fromHex(hex.toStdString())) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // The pad's margin for its thumb stands beside the rows below, which keep to the pad's edges.
    const int margin = int(SaturationBrightnessPad::thumbMargin);

    pad_ = new SaturationBrightnessPad(hsb_, 8, this);
    pad_->setFixedHeight(150 + 2 * margin);
    stack->addWidget(pad_);
    stack->addSpacing(12 - margin);

    auto* hueRow = new QHBoxLayout;
    hueRow->setSpacing(8);
    hueRow->setContentsMargins(margin, 0, margin, 0);
    eyedropper_ = new IconButton("eyedropper", QStringLiteral("Pick a color from the screen"), std::nullopt, 15,
                                 TipEdge::bottom, this);
    hueBar_ = new HueBar(hsb_, 14, this);
    hueRow->addWidget(eyedropper_, 0, Qt::AlignVCenter);
    hueRow->addWidget(hueBar_, 1, Qt::AlignVCenter);
    stack->addLayout(hueRow);
    stack->addSpacing(12);

    auto* hexRow = new QHBoxLayout;
    hexRow->setSpacing(8);
    hexRow->setContentsMargins(margin, 0, margin, 0);
    preview_ = new PreviewSwatch(this, this);
    field_ = new HexTextField(hex_, std::nullopt, this);
    hexRow->addWidget(preview_, 0, Qt::AlignVCenter);
    hexRow->addWidget(field_, 1, Qt::AlignVCenter);
    stack->addLayout(hexRow);

    recentSection_ = new QWidget(this);
    auto* recentStack = new QVBoxLayout(recentSection_);
    recentStack->setContentsMargins(margin, 12, margin, 0);
    recentStack->setSpacing(6);
    auto* caption = new QLabel(QStringLiteral("Recent"), recentSection_);
    caption->setFont(KitStyle::font(KitStyle::TextStyle::caption));
    QPalette p = caption->palette();
    p.setColor(QPalette::WindowText, SystemColors::label(KitStyle::appearance(), ColorLevel::secondary));
    caption->setPalette(p);
    recents_ = new SwatchGrid({}, 8, 6, 5, recentSection_);
    recentStack->addWidget(caption);
    recentStack->addWidget(recents_);
    stack->addWidget(recentSection_);

    connect(pad_, &SaturationBrightnessPad::colorEdited, this, &StudioColorPicker::stateEdited);
    connect(hueBar_, &HueBar::colorEdited, this, &StudioColorPicker::stateEdited);
    connect(field_, &HexTextField::hexEdited, this, [this](const QString& text) { textChanged(text, false); });
    connect(eyedropper_, &QAbstractButton::clicked, this, &StudioColorPicker::sampleScreen);
    connect(&RecentColorsStore::shared(), &RecentColorsStore::changed, this, &StudioColorPicker::refreshRecents);
    refreshRecents();
}

void StudioColorPicker::setHex(const QString& hex) {
    textChanged(hex, true);
}

void StudioColorPicker::stateEdited(const HSBColor& state) {
    if (state == hsb_) {
        return;
    }
    hsb_ = state;
    pad_->setColor(hsb_);
    hueBar_->setColor(hsb_);
    if (const auto text = ColorEditing::textForState(hsb_, hex_.toStdString())) {
        textChanged(QString::fromStdString(*text), false);
    }
}

void StudioColorPicker::textChanged(const QString& text, bool fromHost) {
    if (text == hex_) {
        return;
    }
    hex_ = text;
    field_->setHex(hex_);
    preview_->update();
    recents_->refreshSelection();
    if (!fromHost) {
        Q_EMIT hexChanged(hex_);
    }
    if (const auto state = ColorEditing::stateForText(hsb_, hex_.toStdString())) {
        stateEdited(*state);
    }
}

void StudioColorPicker::refreshRecents() {
    const std::vector<std::string> entries = RecentColors::list(RecentColorsStore::shared().stored().toStdString());
    recentSection_->setVisible(!entries.empty());
    SwatchGrid::Items items;
    items.count = int(entries.size());
    items.fill = [entries](int i) { return QBrush(previewColor(QString::fromStdString(entries[size_t(i)]))); };
    items.label = [entries](int i) { return QString::fromStdString(entries[size_t(i)]).toUpper(); };
    items.isSelected = [this, entries](int i) {
        return entries[size_t(i)] == ColorEditing::lowercased(hex_.toStdString());
    };
    items.select = [this, entries](int i) { textChanged(QString::fromStdString(entries[size_t(i)]), false); };
    recents_->setItems(std::move(items));
}

void StudioColorPicker::sampleScreen() {
    QPointer<StudioColorPicker> self(this);
    ScreenColorSampler::sample([self](std::optional<QString> hex) {
        if (self && hex) {
            self->textChanged(*hex, false);
        }
    });
}

}  // namespace tavrin
