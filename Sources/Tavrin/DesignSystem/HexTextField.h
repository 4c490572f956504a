#pragma once

#include <QLineEdit>

#include <optional>

namespace tavrin {

// The field in which a colour is typed as hex digits. It shows the bound text in upper case and writes only the
// canonical form ("#" and six lower-case digits), on Return and when it loses focus; Escape restores the bound
// colour. While it has focus, changes of the bound text leave what is being typed alone.
class HexTextField : public QLineEdit {
    Q_OBJECT

public:
    explicit HexTextField(const QString& hex, std::optional<int> width = std::nullopt, QWidget* parent = nullptr);

    QString hex() const { return hex_; }
    // The owner's write of the bound text.
    void setHex(const QString& hex);

Q_SIGNALS:
    // The field wrote a canonical colour text.
    void hexEdited(const QString& hex);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void commit();

    QString hex_;
};

}  // namespace tavrin
