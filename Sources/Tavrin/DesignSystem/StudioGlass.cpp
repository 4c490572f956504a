#include "Tavrin/DesignSystem/StudioGlass.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

#include "Tavrin/DesignSystem/KitShape.h"
#include "Tavrin/DesignSystem/KitStyle.h"
#include "Tavrin/DesignSystem/ScreenRects.h"
#include "TavrinCore/DesignSystem/SystemColors.h"

namespace tavrin {

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const std::string& name, bool onlyIfExists) {
    const auto cookie = xcb_intern_atom(connection, onlyIfExists ? 1 : 0, uint16_t(name.size()), name.data());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t result = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

xcb_window_t rootWindow(xcb_connection_t* connection) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    return screens.rem > 0 ? screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

StudioGlass::Backdrop detectBackdrop() {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr) {
        return StudioGlass::Backdrop::opaque;
    }
    const xcb_atom_t manager = atom(connection, "_NET_WM_CM_S0", false);
    const auto ownerCookie = xcb_get_selection_owner(connection, manager);
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(connection, ownerCookie, nullptr);
    const bool composited = owner != nullptr && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    if (!composited) {
        return StudioGlass::Backdrop::opaque;
    }
    const xcb_atom_t blur = atom(connection, "_KDE_NET_WM_BLUR_BEHIND_REGION", true);
    const xcb_atom_t supported = atom(connection, "_NET_SUPPORTED", true);
    bool blurs = false;
    if (blur != XCB_ATOM_NONE && supported != XCB_ATOM_NONE) {
        const auto cookie = xcb_get_property(connection, 0, rootWindow(connection), supported, XCB_ATOM_ATOM, 0, 4096);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
        if (reply != nullptr) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
            for (int i = 0; i < count && !blurs; ++i) {
                blurs = atoms[i] == blur;
            }
            std::free(reply);
        }
    }
    return blurs ? StudioGlass::Backdrop::blurred : StudioGlass::Backdrop::translucent;
}

}  // namespace

namespace {

std::optional<StudioGlass::Backdrop>& backdropOverride() {
    static std::optional<StudioGlass::Backdrop> value;
    return value;
}

}  // namespace

StudioGlass::Backdrop StudioGlass::backdrop() {
    if (backdropOverride()) {
        return *backdropOverride();
    }
    static const Backdrop decided = detectBackdrop();
    return decided;
}

void StudioGlass::overrideBackdrop(std::optional<Backdrop> backdrop) {
    backdropOverride() = backdrop;
}

void StudioGlass::paint(QPainter& painter, const QPainterPath& shape, const GlassStyle& style, Appearance appearance) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const bool opaque = backdrop() == Backdrop::opaque;
    painter.fillPath(shape,
                     SystemColors::material(appearance, style.clear ? Material::ultraThin : Material::regular, opaque));
    if (style.tint) {
        painter.fillPath(shape, *style.tint);
    }
    QPen hairline(QColor::fromRgbF(1, 1, 1, 0.12f), 0.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    hairline.setMiterLimit(10);
    painter.strokePath(shape, hairline);
    painter.restore();
}

void StudioGlass::prepareWindow(QWidget& window) {
    if (backdrop() == Backdrop::opaque) {
        return;
    }
    window.setAttribute(Qt::WA_TranslucentBackground);
    if (backdrop() != Backdrop::blurred) {
        return;
    }
    if (xcb_connection_t* connection = x11Connection()) {
        // An empty region asks for the blur behind the whole window.
        const xcb_atom_t blur = atom(connection, "_KDE_NET_WM_BLUR_BEHIND_REGION", false);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()), blur, XCB_ATOM_CARDINAL,
                            32, 0, nullptr);
        xcb_flush(connection);
    }
}

GlassSurface::GlassSurface(QWidget* parent) : QWidget(parent) {}

void GlassSurface::setGlassStyle(const GlassStyle& style) {
    style_ = style;
    update();
}

void GlassSurface::setCornerRadius(std::optional<double> radius) {
    radius_ = radius;
    update();
}

void GlassSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF r = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    StudioGlass::paint(painter, radius_ ? KitShape::roundedRect(r, *radius_) : KitShape::capsule(r), style_,
                       KitStyle::appearance());
}

StudioGlassContainer::StudioGlassContainer(double spacing, QWidget* content, QWidget* parent)
    : QWidget(parent), spacing_(spacing), content_(content) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content_);
}

}  // namespace tavrin
