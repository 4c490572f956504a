#pragma once

#include <QWidget>

#include "Tavrin/DesignSystem/HoverTip/HoverTipContent.h"

namespace tavrin {

// The tip itself: the title, and the shortcut in parentheses in the secondary colour, in a capsule of the tip
// background with a faint edge and a soft shadow, inside a transparent 12-point margin that carries the shadow.
class HoverTipBubble : public QWidget {
    Q_OBJECT

public:
    explicit HoverTipBubble(QWidget* parent = nullptr);

    void setContent(const HoverTipContent& content);
    const HoverTipContent& content() const { return content_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString shortcutText() const;

    HoverTipContent content_;
};

}  // namespace tavrin
