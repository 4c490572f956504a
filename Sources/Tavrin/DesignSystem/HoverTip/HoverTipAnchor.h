#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "Tavrin/DesignSystem/HoverTip/HoverTipContent.h"

namespace tavrin {

// Reports the pointer entering and leaving a control, with the tip it should show, to the tip controller. It
// never takes a click: it only watches the control's own events. With an outside hover state it tracks nothing
// itself and follows that state instead.
class HoverTipAnchor : public QObject {
    Q_OBJECT

public:
    explicit HoverTipAnchor(QWidget* control);
    ~HoverTipAnchor() override;

    QWidget* control() const { return control_; }
    const HoverTipContent& content() const { return content_; }
    void setContent(const HoverTipContent& content);
    // Each new non-empty text is shown at once for 1.6 s.
    void setAnnouncement(const std::optional<QString>& text);
    void setHovering(std::optional<bool> hovering);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> control_;
    HoverTipContent content_;
    std::optional<HoverTipContent> announcement_;
    std::optional<bool> externalHover_;
};

// Attaches a tip to a control: the anchor, and the tip text as the control's accessible description.
HoverTipAnchor* hoverTip(QWidget* control, const QString& title, std::optional<QString> shortcut = std::nullopt,
                         TipEdge edge = TipEdge::bottom, std::optional<QString> announcement = std::nullopt,
                         std::optional<bool> isHovering = std::nullopt);

}  // namespace tavrin
