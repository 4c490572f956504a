#include "Tavrin/Recording/AreaSizePanel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "Tavrin/DesignSystem/KitShape.h"
#include "Tavrin/DesignSystem/StudioGlass.h"
#include "Tavrin/Recording/BarButtons.h"
#include "Tavrin/Recording/PickerStyle.h"
#include "Tavrin/Recording/TargetPicker.h"
#include "TavrinCore/Picker/AreaSizeValues.h"

namespace tavrin {

// AreaNumberField

AreaNumberField::AreaNumberField(std::function<void(double)> commit, QWidget* parent)
    : QLineEdit(parent), commit_(std::move(commit)) {
    setFixedWidth(70);
    setFixedHeight(28);
    setAlignment(Qt::AlignCenter);
    QFont digits = PickerStyle::systemFont(13, QFont::Normal);
    digits.setStyleHint(QFont::Monospace);
    setFont(digits);
}

void AreaNumberField::setValue(double value) {
    const bool first = !shown_;
    shown_ = true;
    if (!first && value == value_) {
        return;
    }
    value_ = value;
    if (first || !hasFocus()) {
        setText(QString::fromStdString(AreaSizeValues::fieldText(value)));
    }
}

void AreaNumberField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const std::optional<double> typed = AreaSizeValues::typedNumber(text().toStdString());
        if (typed && commit_) {
            commit_(*typed);
        }
        clearFocus();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// AreaSizePanel

AreaSizePanel::AreaSizePanel(TargetPicker& picker, std::function<std::vector<MenuEntry>()> presetEntries,
                             std::function<std::vector<MenuEntry>()> savedEntries, QWidget* parent)
    : QWidget(parent), picker_(picker) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    auto row = [&](const QString& label, const QString& separator, AreaNumberField*& first, AreaNumberField*& second,
                   std::function<void(double, double)> commit) {
        auto* line = new QWidget(this);
        line->setFixedHeight(38);
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        auto* name = new QLabel(label, line);
        name->setFixedWidth(56);
        name->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 140);"));
        h->addWidget(name);
        h->addSpacing(16);
        h->addStretch(1);
        auto* a = new AreaNumberField({}, line);
        auto* b = new AreaNumberField({}, line);
        // The value not being edited is the one shown at the last layout.
        a->setCommit([commit, b](double typed) { commit(typed, b->value()); });
        b->setCommit([commit, a](double typed) { commit(a->value(), typed); });
        first = a;
        second = b;
        h->addWidget(first);
        auto* sep = new QLabel(separator, line);
        sep->setFixedWidth(24);
        sep->setAlignment(Qt::AlignCenter);
        h->addWidget(sep);
        h->addWidget(second);
        column->addWidget(line);
    };
    row(QStringLiteral("Size"), QStringLiteral("\u00d7"), width_, height_,
        [this](double w, double h) { commitSize(w, h); });
    row(QStringLiteral("Position"), QString(), x_, y_, [this](double x, double y) { commitPosition(x, y); });

    auto* menus = new QHBoxLayout;
    menus->setSpacing(8);
    auto menuButton = [this](const QString& title, std::function<std::vector<MenuEntry>()> entries) {
        auto* button = new QPushButton(title, this);
        button->setFixedHeight(32);
        connect(button, &QPushButton::clicked, button, [button, entries] {
            const std::vector<MenuEntry> list = entries ? entries() : std::vector<MenuEntry>{};
            menuEntriesView(list)->exec(button->mapToGlobal(QPoint(0, button->height())));
        });
        return button;
    };
    presets_ = menuButton(QStringLiteral("Select\u2026"), std::move(presetEntries));
    saved_ = menuButton(QStringLiteral("Saved"), std::move(savedEntries));
    menus->addWidget(presets_);
    menus->addWidget(saved_);
    column->addSpacing(8);
    column->addLayout(menus);
    setFixedWidth(272);
    connect(&picker, &TargetPicker::changed, this, &AreaSizePanel::refresh);
    refresh();
}

Rect AreaSizePanel::area() const {
    return picker_.model().area().value_or(Rect());
}

Rect AreaSizePanel::displayBounds() const {
    const auto& id = picker_.model().areaDisplayID();
    if (!id) {
        return Rect();
    }
    return picker_.environment().displayBounds(*id).value_or(Rect());
}

void AreaSizePanel::refresh() {
    const Rect a = area();
    bounds_ = displayBounds();
    const Point position = AreaSizeValues::position(a, bounds_);
    width_->setValue(a.width());
    height_->setValue(a.height());
    x_->setValue(picker_.model().area() ? position.x : 0);
    y_->setValue(picker_.model().area() ? position.y : 0);
}

void AreaSizePanel::commitSize(double w, double h) {
    TargetPickerModel& model = picker_.model();
    if (!model.area() || !model.areaDisplayID()) {
        return;
    }
    model.setArea(AreaSizeValues::resized(*model.area(), Size{w, h}, displayBounds()));
}

void AreaSizePanel::commitPosition(double x, double y) {
    picker_.model().setAreaOrigin({bounds_.minX() + x, bounds_.minY() + y});
}

void AreaSizePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    StudioGlass::paint(painter, KitShape::roundedRect(QRectF(rect()), 22), GlassStyle{}, Appearance::dark);
}

}  // namespace tavrin
