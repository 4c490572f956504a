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
// The group folders in display order: Tavrin's own designs first.
std::vector<QString> wallpaperGroups();
// The picture quantised to 8 bits per channel with noise, so that gradients don't band.
QImage dithered(const QImage& image);

}  // namespace tavrin::artwork
