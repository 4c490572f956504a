#include "DeviceArtwork.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tavrin::artwork {

namespace {

constexpr int kMargin = 4;  // transparent border around every picture

int px(double value) { return static_cast<int>(std::lround(value)); }

QPainterPath rounded(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// A device body with an edge band and a bezel band, and the screen cut out of it.
void drawSlab(QPainter& painter, const QRect& body, double radius, int edgeWidth, const DeviceColour& colour) {
    painter.fillPath(rounded(body, radius), colour.edge);
    const QRectF inner = QRectF(body).adjusted(edgeWidth, edgeWidth, -edgeWidth, -edgeWidth);
    painter.fillPath(rounded(inner, std::max(0.0, radius - edgeWidth)), colour.bezel);
}

void cutOpening(QPainter& painter, const QRect& opening, double radius) {
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    if (radius <= 0) {
        painter.fillRect(opening, Qt::transparent);
    } else {
        painter.fillPath(rounded(opening, radius), Qt::black);
    }
    painter.restore();
}

QImage transparentCanvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

DeviceDrawing handheld(const DeviceDesign& design, const DeviceColour& colour, double bezelRatio, double cornerRatio) {
    const int w = design.screenWidth * design.density;
    const int h = design.screenHeight * design.density;
    const int bezel = px(std::min(w, h) * bezelRatio);
    const int button = px(std::min(w, h) * 0.008) + 2;
    const int bodyW = w + 2 * bezel;
    const int bodyH = h + 2 * bezel;
    const QRect body(kMargin + button, kMargin, bodyW, bodyH);
    DeviceDrawing drawing{transparentCanvas(bodyW + 2 * (kMargin + button), bodyH + 2 * kMargin),
                          QRect(body.x() + bezel, body.y() + bezel, w, h)};
    QPainter painter(&drawing.image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = std::min(bodyW, bodyH) * cornerRatio;
    // Side buttons, above the middle so that they stay clear of the centre lines.
    const int buttonLength = px(bodyH * 0.06);
    painter.fillRect(QRect(body.left() - button, body.top() + px(bodyH * 0.18), button + 4, buttonLength), colour.edge);
    painter.fillRect(QRect(body.left() - button, body.top() + px(bodyH * 0.27), button + 4, buttonLength), colour.edge);
    painter.fillRect(QRect(body.right() - 3, body.top() + px(bodyH * 0.22), button + 4, px(bodyH * 0.09)), colour.edge);
    drawSlab(painter, body, radius, std::max(3, bezel / 5), colour);
    cutOpening(painter, drawing.opening, std::max(0.0, radius - bezel * 1.1));
    return drawing;
}

DeviceDrawing laptop(const DeviceDesign& design, const DeviceColour& colour) {
    const int w = design.screenWidth * design.density;
    const int h = design.screenHeight * design.density;
    const int side = px(w * 0.018);
    const int top = px(w * 0.022);
    const int chin = px(w * 0.03);
    const int lidW = w + 2 * side;
    const int lidH = h + top + chin;
    // The deck is only a little wider than the lid: the body scan insets the picture equally on all sides by
    // the widest margin it meets beside the lid.
    const int baseW = px(lidW * 1.04);
    const int baseH = px(lidW * 0.032);
    const int width = baseW + 2 * kMargin;
    DeviceDrawing drawing{transparentCanvas(width, lidH + baseH + 2 * kMargin), {}};
    const QRect lid((width - lidW) / 2, kMargin, lidW, lidH);
    drawing.opening = QRect(lid.x() + side, lid.y() + top, w, h);
    QPainter painter(&drawing.image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawSlab(painter, lid, side * 1.4, std::max(3, side / 4), colour);
    const QRect base(kMargin, lid.bottom() + 1, baseW, baseH);
    QPainterPath deck;
    deck.moveTo(base.left(), base.top());
    deck.lineTo(base.right() + 1, base.top());
    deck.lineTo(base.right() + 1 - baseH * 0.6, base.bottom() + 1);
    deck.lineTo(base.left() + baseH * 0.6, base.bottom() + 1);
    deck.closeSubpath();
    painter.fillPath(deck, colour.edge);
    const int notchW = px(baseW * 0.14);
    painter.fillPath(rounded(QRectF(base.center().x() - notchW / 2.0, base.top(), notchW, baseH * 0.35), baseH * 0.15),
                     colour.edge.darker(130));
    cutOpening(painter, drawing.opening, 0);
    return drawing;
}

// A display seen from the front, without its stand: a stand would make the body scan, which insets the picture
// equally on all sides, take the display for much smaller than it is.
DeviceDrawing display(const DeviceDesign& design, const DeviceColour& colour) {
    const int w = design.screenWidth * design.density;
    const int h = design.screenHeight * design.density;
    const int bezel = px(w * 0.02);
    const int chin = px(w * 0.05);
    const int bodyW = w + 2 * bezel;
    const int bodyH = h + bezel + chin;
    DeviceDrawing drawing{transparentCanvas(bodyW + 2 * kMargin, bodyH + 2 * kMargin), {}};
    const QRect body(kMargin, kMargin, bodyW, bodyH);
    drawing.opening = QRect(body.x() + bezel, body.y() + bezel, w, h);
    QPainter painter(&drawing.image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawSlab(painter, body, bezel * 0.9, std::max(3, bezel / 4), colour);
    // The chin carries the edge colour, as an aluminium front would.
    painter.fillRect(QRect(body.x() + bezel / 4, drawing.opening.bottom() + 1 + bezel / 2, bodyW - bezel / 2,
                           chin - bezel / 2 - bezel / 4),
                     colour.edge);
    cutOpening(painter, drawing.opening, 0);
    return drawing;
}

}  // namespace

const std::vector<DeviceDesign>& deviceDesigns() {
    const QColor black("#0e0f11");
    static const std::vector<DeviceDesign> designs = {
        {"Phone", DeviceDesign::Kind::phone, 393, 852, 2,
         {{"Graphite", QColor("#3b3d42"), black}, {"Silver", QColor("#c9ccd1"), black}, {"Sand", QColor("#c8b49a"), black}}},
        {"Tablet", DeviceDesign::Kind::tablet, 820, 1180, 2,
         {{"Graphite", QColor("#45474c"), black}, {"Silver", QColor("#d3d5d9"), black}}},
        {"Tablet Landscape", DeviceDesign::Kind::tablet, 1180, 820, 2,
         {{"Graphite", QColor("#45474c"), black}, {"Silver", QColor("#d3d5d9"), black}}},
        {"Laptop", DeviceDesign::Kind::laptop, 1440, 900, 2,
         {{"Graphite", QColor("#4a4c52"), black}, {"Silver", QColor("#c6c9ce"), black}}},
        {"Display", DeviceDesign::Kind::display, 1600, 900, 2,
         {{"Graphite", QColor("#3f4146"), black}, {"Silver", QColor("#d0d2d6"), black}}},
    };
    return designs;
}

DeviceDrawing drawDevice(const DeviceDesign& design, const DeviceColour& colour) {
    switch (design.kind) {
    case DeviceDesign::Kind::phone:
        return handheld(design, colour, 0.045, 0.16);
    case DeviceDesign::Kind::tablet:
        return handheld(design, colour, 0.035, 0.05);
    case DeviceDesign::Kind::laptop:
        return laptop(design, colour);
    case DeviceDesign::Kind::display:
        return display(design, colour);
    }
    return {};
}

}  // namespace tavrin::artwork
