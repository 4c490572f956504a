#include "Tavrin/DesignSystem/HoverTip/HoverTipAnchor.h"

#include <QEvent>

#include "Tavrin/DesignSystem/HoverTip/HoverTipController.h"

namespace tavrin {

HoverTipAnchor::HoverTipAnchor(QWidget* control) : QObject(control), control_(control) {
    control->installEventFilter(this);
}

HoverTipAnchor::~HoverTipAnchor() {
    HoverTipController::shared().exit(control_);
}

void HoverTipAnchor::setContent(const HoverTipContent& content) {
    if (content == content_) {
        return;
    }
    content_ = content;
    HoverTipController::shared().update(control_, content_);
}

void HoverTipAnchor::setAnnouncement(const std::optional<QString>& text) {
    std::optional<HoverTipContent> next;
    if (text && !text->isEmpty()) {
        next = HoverTipContent{*text, std::nullopt, content_.edge};
    }
    const bool changed = next && (!announcement_ || !(*announcement_ == *next));
    announcement_ = next;
    if (changed) {
        HoverTipController::shared().announce(control_, *next, HoverTipPlacement::announcementSeconds);
    }
}

void HoverTipAnchor::setHovering(std::optional<bool> hovering) {
    if (hovering == externalHover_) {
        return;
    }
    externalHover_ = hovering;
    if (hovering == true) {
        HoverTipController::shared().enter(control_, content_);
    } else if (hovering == false) {
        HoverTipController::shared().exit(control_);
    }
}

bool HoverTipAnchor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == control_) {
        switch (event->type()) {
            case QEvent::Enter:
                if (!externalHover_) {
                    HoverTipController::shared().enter(control_, content_);
                }
                break;
            case QEvent::Leave:
                if (!externalHover_) {
                    HoverTipController::shared().exit(control_);
                }
                break;
            case QEvent::Hide:
            case QEvent::ParentChange:
                HoverTipController::shared().exit(control_);
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

HoverTipAnchor* hoverTip(QWidget* control, const QString& title, std::optional<QString> shortcut, TipEdge edge,
                         std::optional<QString> announcement, std::optional<bool> isHovering) {
    auto* anchor = new HoverTipAnchor(control);
    anchor->setContent({title, std::move(shortcut), edge});
    anchor->setHovering(isHovering);
    anchor->setAnnouncement(announcement);
    control->setAccessibleDescription(title);
    return anchor;
}

}  // namespace tavrin
