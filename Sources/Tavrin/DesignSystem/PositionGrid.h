#pragma once

#include <QAbstractButton>
#include <QVariant>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace tavrin {

// One cell of a position grid: a 30-point rounded rectangle with a 7-point dot, accent dot and border when
// selected.
class PositionCell : public QAbstractButton {
    Q_OBJECT

public:
    explicit PositionCell(QWidget* parent = nullptr);
    bool isSelected() const { return isChecked(); }
    QSize sizeHint() const override { return {30, 30}; }
    QSize minimumSizeHint() const override { return {10, 30}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}
};

// A 3 × 3 grid of positions, row by row from the top left, 6 points apart; the columns share the width. An
// absent entry is a placeholder drawn at 25 %: it takes no clicks, shows no tip and is not offered to
// accessibility. A click on a cell writes its value at once.
class PositionGrid : public QWidget {
    Q_OBJECT

public:
    PositionGrid(std::array<std::optional<QVariant>, 9> positions, QVariant selection,
                 std::function<QString(const QVariant&)> name, const QString& accessibilityTitle,
                 QWidget* parent = nullptr);

    QVariant selection() const { return selection_; }
    void setSelection(const QVariant& value);
    // The cell of entry i (row × 3 + column), or null for a placeholder.
    PositionCell* cell(int index) const { return cells_[std::size_t(index)]; }
    QRectF slotRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void selectionWritten(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    std::array<std::optional<QVariant>, 9> positions_;
    std::array<PositionCell*, 9> cells_{};
    QVariant selection_;
};

}  // namespace tavrin
