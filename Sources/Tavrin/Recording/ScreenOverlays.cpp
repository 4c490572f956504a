#include "Tavrin/Recording/ScreenOverlays.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace tavrin {

namespace {

// The screen's frame holds the point, its top edge included.
bool underPointer(const QRect& frame, QPoint pointer) {
    return pointer.x() >= frame.left() && pointer.x() < frame.left() + frame.width() && pointer.y() >= frame.top() &&
           pointer.y() < frame.top() + frame.height();
}

}  // namespace

ScreenOverlays::~ScreenOverlays() {
    hide();
}

void ScreenOverlays::show(int level, bool keyUnderPointer, std::function<void()> onCancel,
                          std::function<bool(QKeyEvent*)> onKey, const std::function<QWidget*(QScreen*)>& content) {
    hide();
    const QPoint pointer = QCursor::pos();
    const auto screens = QGuiApplication::screens();
    QScreen* pointed = nullptr;
    for (QScreen* screen : screens) {
        if (underPointer(screen->geometry(), pointer)) {
            pointed = screen;
            break;
        }
    }
    for (QScreen* screen : screens) {
        auto panel = std::make_unique<FloatingPanel>(level, false);
        panel->allowsFrameUnderMenuBar = true;
        panel->setMouseTracking(true);
        panel->setAcceptsFocus(keyUnderPointer);
        panel->setClearContent(content(screen));
        panel->setScreen(screen);
        panel->setGeometry(screen->geometry());
        panel->onCancel = onCancel;
        panel->onKey = onKey;
        panel->orderFrontRegardless();
        if (keyUnderPointer && screen == pointed) {
            panel->makeKey();
        }
        panels_.push_back(std::move(panel));
    }
}

void ScreenOverlays::hide() {
    for (const auto& panel : panels_) {
        panel->orderOut();
    }
    panels_.clear();
}

void ScreenOverlays::makeKeyUnderPointer() {
    const QPoint pointer = QCursor::pos();
    for (const auto& panel : panels_) {
        if (underPointer(panel->geometry(), pointer)) {
            panel->makeKey();
            return;
        }
    }
}

std::vector<std::uint32_t> ScreenOverlays::windowIDs() const {
    std::vector<std::uint32_t> ids;
    for (const auto& panel : panels_) {
        ids.push_back(static_cast<std::uint32_t>(panel->winId()));
    }
    return ids;
}

}  // namespace tavrin
