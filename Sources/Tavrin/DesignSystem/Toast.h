#pragma once

#include <QObject>
#include <QWidget>

#include <memory>
#include <optional>

#include "Tavrin/DesignSystem/Animator.h"
#include "Tavrin/DesignSystem/KitDelay.h"

namespace tavrin {

// The application's one toast: a short notice that slides down from the top of the screen under the pointer,
// stays four seconds (longer while the pointer rests on it, for ever while busy) and slides away. A new notice
// replaces the one on screen.
class Toast : public QObject {
    Q_OBJECT

public:
    struct Content {
        QString symbol;
        QString title;
        std::optional<QString> detail;
        bool isBusy = false;
        bool operator==(const Content&) const = default;
    };

    static Toast& shared();

    void show(const Content& content);
    void dismiss();

    const Content& content() const { return content_; }
    bool isVisible() const { return visible_; }
    bool isHovered() const { return hovered_; }
    bool isDismissalPending() const { return dismissal_.isPending(); }
    // The panel (none before the first notice) and the card inside it.
    QWidget* panel() const { return panel_.get(); }
    QWidget* card() const { return card_; }

private:
    Toast();

    void makePanel();
    void scheduleDismissal();
    void move(double targetY, const KitAnimation& spring, double targetAlpha, double fade, bool orderOutAtEnd);
    void setHovered(bool hovered);

    Content content_;
    bool hovered_ = false;
    bool visible_ = false;
    bool orderOutAtEnd_ = false;
    std::unique_ptr<QWidget> panel_;
    QWidget* card_ = nullptr;
    Animator motion_;
    KitDelay dismissal_;

    friend class ToastCard;
};

}  // namespace tavrin
