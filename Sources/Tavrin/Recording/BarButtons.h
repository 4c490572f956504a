#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Tavrin/Recording/FloatingPanel.h"
#include "TavrinCore/Assets/BundledIcon.h"
#include "TavrinCore/Capture/InputAccess.h"

class QMenu;
class QVariantAnimation;

namespace tavrin {

// The recording bar's button look: a shape filled in the primary colour at 0.48 while pressed, 0.38 while
// hovered, 0.12 when active, else nothing; the label brightened while hovered. It is hit anywhere in the
// rounded rectangle of radius 12 over its bounds, whatever its shape.
class BarButton : public QAbstractButton {
    Q_OBJECT

public:
    struct Shape {
        enum class Kind { rounded, capsule, circle };
        Kind kind = Kind::rounded;
        double radius = 10;
        static Shape rounded(double r) { return {Kind::rounded, r}; }
        static Shape capsule() { return {Kind::capsule, 0}; }
        static Shape circle() { return {Kind::circle, 0}; }
    };

    BarButton(Shape shape, QWidget* parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return active_; }
    bool isHovering() const { return hovering_; }
    // The fill behind the label now.
    double fillOpacity() const;
    const Shape& shape() const { return shape_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    // Draws the label in the colour (white, brightened while hovered).
    virtual void paintLabel(QPainter& painter, const QColor& foreground) = 0;
    virtual void hoverChanged(bool hovering) { (void)hovering; }

private:
    Shape shape_;
    bool active_ = false;
    bool hovering_ = false;
    double hoverAmount_ = 0;
    QVariantAnimation* hoverMotion_ = nullptr;
};

// An icon-only circle button (the close, prompter and recent-projects buttons).
class BarSymbolButton : public BarButton {
    Q_OBJECT

public:
    BarSymbolButton(std::string symbol, double pointSize, double opacity, QWidget* parent = nullptr);
    void setSymbol(std::string symbol);
    const std::string& symbol() const { return symbol_; }

protected:
    void paintLabel(QPainter& painter, const QColor& foreground) override;

private:
    std::string symbol_;
    double pointSize_;
    double opacity_;
};

// A large mode button: the icon over its title; the active one carries the selection highlight (drawn by its
// group so that it slides from button to button) and wiggles its icon.
class ModeButton : public BarButton {
    Q_OBJECT

public:
    ModeButton(QString title, QString tip, std::optional<BundledIcon> icon, std::string symbol, int width,
               std::function<std::vector<MenuEntry>()> menu = {}, QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    bool showsBundledIcon() const { return !iconImage_.isNull(); }
    bool hasContextMenu() const { return static_cast<bool>(menu_); }
    std::vector<MenuEntry> menuEntries() const { return menu_ ? menu_() : std::vector<MenuEntry>{}; }
    // Called when the pointer enters or leaves (the screenshot button's tool fan follows it).
    std::function<void(bool)> onHover;

protected:
    void paintLabel(QPainter& painter, const QColor& foreground) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void hoverChanged(bool hovering) override;

private:
    QString title_;
    std::optional<BundledIcon> icon_;
    QIcon iconImage_;
    std::string symbol_;
    std::function<std::vector<MenuEntry>()> menu_;
};

// A row of mode buttons with one selection highlight that slides to the active button.
class ModeGroup : public QWidget {
    Q_OBJECT

public:
    explicit ModeGroup(QWidget* parent = nullptr);
    void addButton(ModeButton* button);
    // The active button (none: no highlight).
    void setActive(ModeButton* button);
    // Where the highlight is drawn now (empty: none).
    QRectF highlight() const { return highlight_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<ModeButton*> buttons_;
    QPointer<ModeButton> active_;
    QRectF highlight_;
    QVariantAnimation* slide_ = nullptr;
};

// The camera or microphone control: the device, the access state, and for a ready microphone a live meter.
class BarInputControl : public BarButton {
    Q_OBJECT

public:
    BarInputControl(std::string symbol, std::string offSymbol, QString kind, QWidget* parent = nullptr);

    void setState(QString title, InputAccess access);
    // The live level (0...1); a control without one (the camera) shows no meter.
    void setLevelSource(std::function<double()> level) { level_ = std::move(level); }
    // Reads the level again and redraws the meter.
    void refreshLevel();

    const QString& title() const { return title_; }
    InputAccess access() const { return access_; }
    const std::string& shownSymbol() const;
    bool showsBadge() const { return access_ == InputAccess::denied; }
    bool showsAllowPill() const { return access_ == InputAccess::needsAccess; }
    bool showsMeter() const { return access_ == InputAccess::ready && static_cast<bool>(level_); }
    // The meter's fill width now.
    double meterFillWidth() const;
    QString tipText() const;
    QString elidedTitle() const;

protected:
    void paintLabel(QPainter& painter, const QColor& foreground) override;

private:
    QRectF titleBox() const;

    std::string symbol_;
    std::string offSymbol_;
    QString kind_;
    QString title_;
    InputAccess access_ = InputAccess::off;
    std::function<double()> level_;
    double shownLevel_ = 0;
};

// The options button: "Options" and a chevron.
class OptionsButton : public BarButton {
    Q_OBJECT

public:
    explicit OptionsButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintLabel(QPainter& painter, const QColor& foreground) override;
};

// A vertical rule between groups of the bar: 28 points high with 2 points either side.
class BarDivider : public QWidget {
    Q_OBJECT

public:
    explicit BarDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The prominent start-recording button: white text on an accent capsule with a soft accent shadow.
class RecordButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit RecordButton(QString title, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    double brightness() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    bool hovering_ = false;
};

// A menu of entries as the bar's context menus show them: checked items stay on and do nothing when chosen;
// shortcuts are not shown.
std::unique_ptr<QMenu> menuEntriesView(const std::vector<MenuEntry>& entries);

// Content that waits hidden (keeping its size) until revealed, then comes in on tinted glass with a short fade.
class MaterializingGlass : public QWidget {
    Q_OBJECT

public:
    MaterializingGlass(QWidget* content, double cornerRadius, QWidget* parent = nullptr);
    void setRevealed(bool revealed);
    bool isRevealed() const { return revealed_; }
    QWidget* content() const { return content_; }
    double opacity() const { return opacity_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* content_;
    double cornerRadius_;
    bool revealed_ = false;
    double opacity_ = 0;
    QVariantAnimation* fade_ = nullptr;
};

}  // namespace tavrin
