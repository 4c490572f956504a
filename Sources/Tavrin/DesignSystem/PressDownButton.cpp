#include "Tavrin/DesignSystem/PressDownButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "Tavrin/DesignSystem/KitStyle.h"
#include "Tavrin/DesignSystem/Symbol.h"
#include "TavrinCore/DesignSystem/SystemColors.h"

namespace tavrin {

PressDownButton::PressDownButton(const std::string& symbol, const QString& title, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol) {
    setText(title);
    setAccessibleName(title);
    setFocusPolicy(Qt::TabFocus);
}

QSize PressDownButton::sizeHint() const {
    const QFontMetrics metrics(font());
    const int side = Symbol::exists(symbol_) ? int(Symbol::side(font())) + 4 : 0;
    const int textWidth = symbol_.empty() || !Symbol::exists(symbol_) ? metrics.horizontalAdvance(text()) : 0;
    return {std::max(28, side + textWidth + 8), 28};
}

void PressDownButton::press() {
    if (!pressed_) {
        pressed_ = true;
        Q_EMIT triggered();
    }
}

void PressDownButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        press();
        event->accept();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void PressDownButton::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

void PressDownButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = false;
        event->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void PressDownButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) && !event->isAutoRepeat()) {
        press();
        event->accept();
        return;
    }
    if (event->isAutoRepeat() && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return)) {
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void PressDownButton::keyReleaseEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) && !event->isAutoRepeat()) {
        pressed_ = false;
        event->accept();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

void PressDownButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1 : 0.4);
    const QColor color = SystemColors::label(KitStyle::appearance(), ColorLevel::primary);
    if (Symbol::exists(symbol_)) {
        const double side = Symbol::side(font());
        Symbol::paint(painter, symbol_, QRectF(QPointF(0, 0), QSizeF(side, side)).translated(
                                            QRectF(rect()).center() - QPointF(side / 2, side / 2)),
                      color);
    } else {
        painter.setPen(color);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
}

}  // namespace tavrin
