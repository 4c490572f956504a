#include "Tavrin/Recording/FloatingPanel.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>

#include "Tavrin/DesignSystem/StudioGlass.h"

namespace tavrin {

namespace {

// The floating panels on screen, for keeping higher levels above lower ones.
std::vector<FloatingPanel*>& livePanels() {
    static std::vector<FloatingPanel*> panels;
    return panels;
}

}  // namespace

FloatingPanel::FloatingPanel(int level, bool movable)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint),
      level_(level),
      movable_(movable) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11NetWmWindowTypeUtility);
    setAcceptsFocus(false);
    StudioGlass::prepareWindow(*this);
    livePanels().push_back(this);
    qApp->installEventFilter(this);
}

FloatingPanel::~FloatingPanel() {
    auto& panels = livePanels();
    panels.erase(std::remove(panels.begin(), panels.end(), this), panels.end());
}

QRect FloatingPanel::glassFrame() const {
    const int m = static_cast<int>(glassMargin_);
    return geometry().adjusted(m, m, -m, -m);
}

QSize FloatingPanel::fittingContentSize() const {
    if (hostView_ == nullptr) {
        return {0, 0};
    }
    hostView_->adjustSize();
    return hostView_->sizeHint().expandedTo(hostView_->minimumSizeHint());
}

void FloatingPanel::setAcceptsFocus(bool accepts) {
    if (windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) == !accepts) {
        return;
    }
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowDoesNotAcceptFocus, !accepts);
    if (visible) {
        show();
    }
}

void FloatingPanel::makeKey() {
    setAcceptsFocus(true);
    activateWindow();
    if (QWindow* handle = windowHandle()) {
        handle->requestActivate();
    }
    setFocus(Qt::OtherFocusReason);
}

void FloatingPanel::orderFrontRegardless() {
    show();
    raise();
    raiseHigherLevels();
}

void FloatingPanel::raiseHigherLevels() {
    std::vector<FloatingPanel*> visible;
    for (FloatingPanel* panel : livePanels()) {
        if (panel->isVisible()) {
            visible.push_back(panel);
        }
    }
    std::stable_sort(visible.begin(), visible.end(),
                     [](const FloatingPanel* a, const FloatingPanel* b) { return a->level_ < b->level_; });
    // Raised in level order, so each level ends above the ones below it.
    for (FloatingPanel* panel : visible) {
        panel->raise();
    }
}

void FloatingPanel::replaceContent(QWidget* host) {
    delete layout();
    if (hostView_ != nullptr && hostView_ != host) {
        hostView_->hide();
        hostView_->deleteLater();
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(host);
    hostView_ = host;
    host->show();
}

void FloatingPanel::setGlassContent(QWidget* view, double cornerRadius, std::optional<QColor> tint, bool strongBlur) {
    auto* glass = new GlassSurface(this);
    glass->setCornerRadius(cornerRadius);
    glass->setGlassStyle(GlassStyle{tint, false, !strongBlur});
    auto* inner = new QHBoxLayout(glass);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(view);
    glassMargin_ = 0;
    replaceContent(glass);
}

void FloatingPanel::setHostedGlassContent(QWidget* view, double margin) {
    auto* host = new QWidget(this);
    host->setAttribute(Qt::WA_TranslucentBackground);
    auto* inner = new QHBoxLayout(host);
    const int m = static_cast<int>(margin);
    inner->setContentsMargins(m, m, m, m);
    inner->addWidget(view);
    glassMargin_ = margin;
    replaceContent(host);
}

void FloatingPanel::setClearContent(QWidget* view) {
    view->setParent(this);
    view->setAttribute(Qt::WA_TranslucentBackground);
    setProperty("appearance", QStringLiteral("dark"));
    replaceContent(view);
}

QColor FloatingPanel::darkGlassTint() {
    static const QColor tint(0, 0, 0, 128);
    return tint;
}

bool FloatingPanel::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void FloatingPanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (onCancel) {
            onCancel();
        }
        event->accept();
        return;
    }
    if (onKey && onKey(event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool FloatingPanel::eventFilter(QObject* watched, QEvent* event) {
    if (keysFirst && onKey && event->type() == QEvent::KeyPress && watched != this && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        if (onKey(static_cast<QKeyEvent*>(event))) {
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FloatingPanel::mousePressEvent(QMouseEvent* event) {
    if (movable_ && event->button() == Qt::LeftButton) {
        dragOffset_ = event->globalPosition().toPoint() - pos();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void FloatingPanel::mouseMoveEvent(QMouseEvent* event) {
    if (dragOffset_) {
        move(event->globalPosition().toPoint() - *dragOffset_);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void FloatingPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (dragOffset_) {
        dragOffset_.reset();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

ClosureMenuItem::ClosureMenuItem(const QString& title, const QString& keyEquivalent, std::function<void()> action,
                                 QObject* parent)
    : QAction(title, parent), handler_(std::move(action)) {
    if (!keyEquivalent.isEmpty()) {
        setShortcut(QKeySequence(keyEquivalent));
    }
    connect(this, &QAction::triggered, this, &ClosureMenuItem::fire);
}

void ClosureMenuItem::fire() {
    if (handler_) {
        // A copy, so that the item may go away while its closure runs.
        const std::function<void()> handler = handler_;
        handler();
    }
}

namespace PopupMenu {

namespace {

void fill(QMenu& menu, const std::vector<MenuEntry>& entries) {
    for (const MenuEntry& entry : entries) {
        if (const auto* item = std::get_if<MenuEntry::Item>(&entry.value)) {
            auto* action = new ClosureMenuItem(item->title, {}, item->action, &menu);
            if (!item->shortcut.isEmpty()) {
                action->setShortcut(
                    QKeySequence(QKeyCombination(item->modifiers, QKeySequence(item->shortcut)[0].key())));
            }
            action->setIcon(item->image);
            action->setCheckable(item->checked);
            action->setChecked(item->checked);
            action->setEnabled(item->enabled && static_cast<bool>(item->action));
            menu.addAction(action);
        } else if (const auto* header = std::get_if<MenuEntry::Header>(&entry.value)) {
            menu.addSection(header->title);
        } else if (const auto* submenu = std::get_if<MenuEntry::Submenu>(&entry.value)) {
            auto* sub = new QMenu(submenu->title, &menu);
            fill(*sub, submenu->entries);
            QAction* action = menu.addMenu(sub);
            action->setEnabled(submenu->enabled);
            action->setCheckable(submenu->checked);
            action->setChecked(submenu->checked);
        } else {
            menu.addSeparator();
        }
    }
}

}  // namespace

std::unique_ptr<QMenu> build(const std::vector<MenuEntry>& entries) {
    auto menu = std::make_unique<QMenu>();
    menu->setSeparatorsCollapsible(false);
    fill(*menu, entries);
    return menu;
}

void show(const std::vector<MenuEntry>& entries, QWidget* window) {
    (void)window;
    build(entries)->exec(QCursor::pos());
}

void showAt(const std::vector<MenuEntry>& entries, QPoint global) {
    build(entries)->exec(global);
}

}  // namespace PopupMenu

}  // namespace tavrin
