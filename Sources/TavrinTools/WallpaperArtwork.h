#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace tavrin::artwork {

struct WallpaperDesign {
    QString group;
    QString file;
    QImage (*draw)(int width, int height);
};

// The built-in wallpapers, in their display order within each group.
const std::vector<WallpaperDesign>& wallpaperDesigns();
// The group folders in display order.
std::vector<QString> wallpaperGroups();

}  // namespace tavrin::artwork
