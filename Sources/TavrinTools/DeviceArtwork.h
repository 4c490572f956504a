#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

namespace tavrin::artwork {

struct DeviceColour {
    QString name;
    QColor edge;  // the metal of the body; the glass around the screen is black in every colour
};

struct DeviceDesign {
    enum class Kind { phone, tablet, laptop, display };
    QString name;
    Kind kind;
    int screenWidth;  // points, as the artwork is drawn
    int screenHeight;
    int density;  // picture pixels per screen point
    std::vector<DeviceColour> colours;
};

struct DeviceDrawing {
    QImage image;   // premultiplied ARGB, transparent outside the device and inside the screen
    QRect opening;  // the screen opening in picture pixels
};

const std::vector<DeviceDesign>& deviceDesigns();
DeviceDrawing drawDevice(const DeviceDesign& design, const DeviceColour& colour);

}  // namespace tavrin::artwork
