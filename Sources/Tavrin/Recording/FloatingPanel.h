#pragma once

#include <QAction>
#include <QColor>
#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QKeyEvent;
class QMenu;

namespace tavrin {

// A surface that floats above other applications' windows: frameless, always on top, kept off the task bar and
// the window switcher, transparent, shown without taking the focus from the application in front. Escape runs
// onCancel; other keys are offered to onKey (true: consumed). `level` orders Tavrin's own floating surfaces:
// showing or raising a panel keeps those of higher levels above it.
class FloatingPanel : public QWidget {
    Q_OBJECT

public:
    FloatingPanel(int level, bool movable);
    ~FloatingPanel() override;

    std::function<void()> onCancel;
    std::function<bool(QKeyEvent*)> onKey;
    // Offer key presses to onKey before the panel's views see them.
    bool keysFirst = false;
    // Leave the frame where it was asked to be, even over the desktop's panels.
    bool allowsFrameUnderMenuBar = false;

    int level() const { return level_; }
    bool isMovable() const { return movable_; }
    double glassMargin() const { return glassMargin_; }
    // The frame inset by the glass margin: the rectangle the user sees as the panel.
    QRect glassFrame() const;
    // The hosted view's preferred size; zero without content.
    QSize fittingContentSize() const;
    QWidget* hostView() const { return hostView_; }

    // Whether the panel may take keyboard focus when a view asks for it (overlays that take keys do).
    void setAcceptsFocus(bool accepts);
    // Makes the panel the key window: it gets the keyboard.
    void makeKey();
    // Shows the panel over other windows without activating it, and keeps higher levels above it.
    void orderFrontRegardless();
    void orderOut() { hide(); }

    // The view on a glass (or blurred) rounded background of the radius with the tint.
    void setGlassContent(QWidget* view, double cornerRadius, std::optional<QColor> tint, bool strongBlur);
    // The view padded by the margin on a clear background; the view draws its own glass.
    void setHostedGlassContent(QWidget* view, double margin);
    // The view on a clear background in the dark appearance.
    void setClearContent(QWidget* view);

    // Black at alpha 0.5: the tint of the recording bar and its siblings.
    static QColor darkGlassTint();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void replaceContent(QWidget* host);
    static void raiseHigherLevels();

    int level_;
    bool movable_;
    double glassMargin_ = 0;
    QWidget* hostView_ = nullptr;
    std::optional<QPoint> dragOffset_;
};

// A value description of a menu.
struct MenuEntry {
    struct Item {
        QString title;
        bool checked = false;
        bool enabled = true;
        QString shortcut;
        Qt::KeyboardModifiers modifiers = Qt::ControlModifier;
        QIcon image;
        std::function<void()> action;
    };
    struct Header {
        QString title;
    };
    struct Submenu {
        QString title;
        bool enabled = true;
        bool checked = false;
        std::vector<MenuEntry> entries;
    };
    struct Separator {};

    std::variant<Item, Header, Submenu, Separator> value;

    static MenuEntry item(QString title, std::function<void()> action, bool checked = false, bool enabled = true) {
        return {Item{std::move(title), checked, enabled, {}, Qt::ControlModifier, {}, std::move(action)}};
    }
    static MenuEntry header(QString title) { return {Header{std::move(title)}}; }
    static MenuEntry submenu(QString title, std::vector<MenuEntry> entries, bool enabled = true, bool checked = false) {
        return {Submenu{std::move(title), enabled, checked, std::move(entries)}};
    }
    static MenuEntry separator() { return {Separator{}}; }
};

// A menu item that runs a closure.
class ClosureMenuItem : public QAction {
    Q_OBJECT

public:
    ClosureMenuItem(const QString& title, const QString& keyEquivalent, std::function<void()> action,
                    QObject* parent = nullptr);
    void fire();

private:
    std::function<void()> handler_;
};

namespace PopupMenu {

// A new menu of the entries; each item is enabled exactly as its entry says (and only with an action).
std::unique_ptr<QMenu> build(const std::vector<MenuEntry>& entries);
// Pops the menu up at the pointer and returns when it closes.
void show(const std::vector<MenuEntry>& entries, QWidget* window = nullptr);
// Pops the menu up with its top-left corner at the global point and returns when it closes.
void showAt(const std::vector<MenuEntry>& entries, QPoint global);

}  // namespace PopupMenu

}  // namespace tavrin
