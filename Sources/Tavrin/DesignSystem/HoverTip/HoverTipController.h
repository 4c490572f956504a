#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include "Tavrin/DesignSystem/Animator.h"
#include "Tavrin/DesignSystem/HoverTip/HoverTipContent.h"
#include "Tavrin/DesignSystem/KitDelay.h"

namespace tavrin {

class HoverTipBubble;

// The one tip window of the application: shows at most one tip, beside the control whose anchor reported the
// pointer, after a rest of 0.5 s (at once within 0.4 s of the last tip hiding), and hides it when the pointer
// leaves, on a click, key or scroll, or when the application goes inactive.
class HoverTipController : public QObject {
    Q_OBJECT

public:
    static HoverTipController& shared();

    void enter(QWidget* anchor, const HoverTipContent& content);
    void exit(QWidget* anchor);
    void update(QWidget* anchor, const HoverTipContent& content);
    void announce(QWidget* anchor, const HoverTipContent& content, double seconds);

    // What is shown or pending, for the views and tests.
    QWidget* anchor() const { return anchor_; }
    std::optional<HoverTipContent> content() const { return content_; }
    bool isShowing() const;
    bool isPending() const { return pending_.isPending(); }
    QWidget* panel() const { return panel_.get(); }
    QWidget* suppressed() const { return suppressed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HoverTipController();

    void show(bool animated);
    void hide();
    void surface();
    void installMonitor();
    void removeMonitor();

    std::unique_ptr<QWidget> panel_;
    HoverTipBubble* bubble_ = nullptr;
    QPointer<QWidget> anchor_;
    std::optional<HoverTipContent> content_;
    QPointer<QWidget> suppressed_;
    KitDelay pending_;
    double lastHidden_ = -1e9;
    bool monitoring_ = false;
    Animator fade_;
};

}  // namespace tavrin
