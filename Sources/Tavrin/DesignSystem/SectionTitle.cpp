#include "Tavrin/DesignSystem/SectionTitle.h"

#include <QEvent>
#include <QPainter>

#include "Tavrin/DesignSystem/KitShape.h"
#include "Tavrin/DesignSystem/KitStyle.h"
#include "TavrinCore/DesignSystem/SystemColors.h"

namespace tavrin {

SectionTitle::SectionTitle(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setFont(KitStyle::font(KitStyle::TextStyle::headline));
}

void SectionTitle::changeEvent(QEvent* event) {
    // The font is always the headline style, whatever the surroundings set.
    if (event->type() == QEvent::FontChange && font() != KitStyle::font(KitStyle::TextStyle::headline)) {
        setFont(KitStyle::font(KitStyle::TextStyle::headline));
    }
    QLabel::changeEvent(event);
}

StudioTextField::StudioTextField(Size size, QWidget* parent) : QLineEdit(parent), size_(size) {
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    if (size_ == Size::large) {
        setTextMargins(14, 11, 14, 11);
    } else {
        setTextMargins(10, 8, 10, 8);
    }
    applyFont();
}

void StudioTextField::applyFont() {
    applying_ = true;
    QFont f = KitStyle::font(KitStyle::TextStyle::body);
    if (size_ == Size::large) {
        f.setPixelSize(15);
        f.setWeight(QFont::Normal);
    }
    setFont(f);
    applying_ = false;
}

void StudioTextField::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange && !applying_) {
        applyFont();
    }
    QLineEdit::changeEvent(event);
}

QSize StudioTextField::sizeHint() const {
    const QFontMetrics metrics(font());
    const QMargins m = textMargins();
    return {metrics.averageCharWidth() * 20 + m.left() + m.right(), metrics.height() + m.top() + m.bottom()};
}

QSize StudioTextField::minimumSizeHint() const {
    const QMargins m = textMargins();
    return {m.left() + m.right() + 20, QFontMetrics(font()).height() + m.top() + m.bottom()};
}

void StudioTextField::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = SystemColors::label(KitStyle::appearance(), ColorLevel::quaternary);
        fill.setAlphaF(fill.alphaF() * 0.6f);
        painter.fillPath(KitShape::roundedRect(rect(), 10), fill);
    }
    QLineEdit::paintEvent(event);
}

}  // namespace tavrin
