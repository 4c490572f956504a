#include "Tavrin/DesignSystem/ScreenRects.h"

#include <QGuiApplication>

#include <cmath>

namespace tavrin {

Rect yUpRect(const QRect& r) {
    return {double(r.x()), -double(r.y() + r.height()), double(r.width()), double(r.height())};
}

QRect yDownRect(const Rect& r) {
    return {int(std::lround(r.x())), int(std::lround(-(r.y() + r.height()))), int(std::lround(r.width())),
            int(std::lround(r.height()))};
}

xcb_connection_t* x11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace tavrin
