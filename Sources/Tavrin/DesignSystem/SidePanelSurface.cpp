#include "Tavrin/DesignSystem/SidePanelSurface.h"

#include <QPainter>

#include "Tavrin/DesignSystem/KitStyle.h"
#include "Tavrin/DesignSystem/StudioGlass.h"
#include "TavrinCore/DesignSystem/SystemColors.h"

namespace tavrin {

SidePanelSurface::SidePanelSurface(QWidget* parent) : QWidget(parent) {}

void SidePanelSurface::setOpen(bool open) {
    if (open_ != open) {
        open_ = open;
        update();
    }
}

void SidePanelSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Appearance appearance = KitStyle::appearance();
    painter.fillRect(rect(), SystemColors::material(appearance, Material::sidebar,
                                                    StudioGlass::backdrop() == StudioGlass::Backdrop::opaque));
    painter.setOpacity(open_ ? 0 : 1);
    painter.fillRect(rect(), Theme::windowSurface(appearance));
}

PanelDivider::PanelDivider(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(1);
}

void PanelDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), SystemColors::separator(KitStyle::appearance()));
}

}  // namespace tavrin
