#pragma once

#include <QVariant>
#include <QWidget>

#include <optional>
#include <vector>

#include "Tavrin/DesignSystem/Animator.h"
#include "Tavrin/DesignSystem/TileButton.h"
#include "TavrinCore/DesignSystem/HoverTracker.h"

namespace tavrin {

// One choice of a tile picker.
struct TileOption {
    QVariant value;
    QString name;
    TileIcon icon;
    std::optional<QString> summary;
};

// The caption under a tile picker: the summary of the option under the pointer, else of the selected one,
// cross-fading over 0.15 s; with steadyCaption as tall as the tallest summary.
class TileCaption : public QWidget {
    Q_OBJECT

public:
    TileCaption(std::vector<QString> summaries, bool steady, QWidget* parent = nullptr);

    void show(const QString& text);
    QString text() const { return current_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int textHeight(const QString& text, int width) const;

    std::vector<QString> summaries_;
    bool steady_;
    QString current_;
    QString previous_;
    Animator animator_;
};

// A single choice among tiles, in one row (tiles sharing the width) or in a grid of columns, 6 points apart,
// with a caption 10 points below when any option has a summary. A click writes the tile's value.
class TilePicker : public QWidget {
    Q_OBJECT

public:
    TilePicker(std::vector<TileOption> options, QVariant selection, std::optional<int> columns = std::nullopt,
               bool steadyCaption = false, QWidget* parent = nullptr);

    QVariant selection() const { return selection_; }
    void setSelection(const QVariant& value);
    const std::vector<TileButton*>& tiles() const { return tiles_; }
    TileCaption* caption() const { return caption_; }
    // The index of the option the caption describes, if any.
    std::optional<std::size_t> captionedIndex() const;

Q_SIGNALS:
    void selectionWritten(const QVariant& value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh(bool animated);

    std::vector<TileOption> options_;
    std::vector<TileButton*> tiles_;
    TileCaption* caption_ = nullptr;
    QVariant selection_;
    HoverTracker<int> hover_;
};

}  // namespace tavrin
