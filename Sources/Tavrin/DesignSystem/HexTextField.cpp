#include "Tavrin/DesignSystem/HexTextField.h"

#include <QFontDatabase>
#include <QKeyEvent>

#include "Tavrin/DesignSystem/KitStyle.h"
#include "TavrinCore/Controls/ColorEditing.h"

namespace tavrin {

HexTextField::HexTextField(const QString& hex, std::optional<int> width, QWidget* parent)
    : QLineEdit(parent), hex_(hex) {
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(KitStyle::font(KitStyle::TextStyle::body).pixelSize());
    setFont(mono);
    setPlaceholderText(QStringLiteral("Hex color"));
    setAccessibleName(QStringLiteral("Hex color"));
    if (width) {
        setFixedWidth(*width);
    }
    setText(hex_.toUpper());
    connect(this, &QLineEdit::returnPressed, this, &HexTextField::commit);
}

void HexTextField::setHex(const QString& hex) {
    hex_ = hex;
    if (!hasFocus()) {
        setText(hex_.toUpper());
    }
}

void HexTextField::commit() {
    const ColorEditing::HexCommit result = ColorEditing::commitHex(text().toStdString(), hex_.toStdString());
    if (result.write) {
        hex_ = QString::fromStdString(*result.write);
    }
    setText(QString::fromStdString(result.draft));
    if (result.write) {
        Q_EMIT hexEdited(hex_);
    }
}

void HexTextField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    commit();
}

void HexTextField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        setText(hex_.toUpper());
        const bool focused = hasFocus();
        clearFocus();  // the focus loss commits the restored text
        if (!focused) {
            commit();
        }
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace tavrin
