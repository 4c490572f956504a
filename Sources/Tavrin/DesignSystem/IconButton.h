#pragma once

#include <QAbstractButton>

#include <optional>
#include <string>

#include "TavrinCore/Controls/HoverTipPlacement.h"

namespace tavrin {

class HoverTipAnchor;

// A borderless 28 × 28 symbol button with a hover tip. Its help text is its accessible name; its hint is the
// help text, followed by the shortcut in parentheses when it has one.
class IconButton : public QAbstractButton {
    Q_OBJECT

public:
    IconButton(const std::string& systemName, const QString& help, std::optional<QString> shortcut = std::nullopt,
               double size = 13, TipEdge tipEdge = TipEdge::bottom, QWidget* parent = nullptr);

    TipEdge tipEdge() const { return tipEdge_; }
    double symbolSize() const { return size_; }
    const std::string& systemName() const { return systemName_; }
    // The hover tip's anchor: the help text and the shortcut.
    HoverTipAnchor* tip() const { return tip_; }
    QSize sizeHint() const override { return {28, 28}; }
    QSize minimumSizeHint() const override { return {28, 28}; }

    // The hint text for a help text and an optional shortcut.
    static QString hint(const QString& help, const std::optional<QString>& shortcut);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string systemName_;
    double size_;
    TipEdge tipEdge_;
    HoverTipAnchor* tip_ = nullptr;
};

}  // namespace tavrin
