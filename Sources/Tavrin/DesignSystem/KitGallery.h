#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace tavrin {

// Every control of the kit in its states, drawn as sheets: one picture per group of controls (theme, glass,
// buttons, toggles, sections, pickers, tiles, grid, dialog, sliders, colours, helpers). Needs a QApplication with the
// kit installed; runs the animations to rest on the test clock.
namespace KitGallery {

struct Sheet {
    QString name;
    QImage image;
};

std::vector<Sheet> render(double devicePixelRatio = 1);

}  // namespace KitGallery

}  // namespace tavrin
