#include "DeviceArtwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace tavrin::artwork {

namespace {

// Every picture is measured by the frame store's alpha scans: the screen opening must be a clean transparent hole
// with at most a pixel of soft edge, the outside edge must not carry a baked shadow, and the body must read as one
// rounded rectangle (side buttons may stick out; anything that does so on the middle rows or columns, such as a
// display's stand, would shrink the measured body and the shadow cast from it).
constexpr int kMargin = 4;

int px(double value) {
    return static_cast<int>(std::lround(value));
}

QPainterPath rounded(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QImage transparentCanvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QColor shade(const QColor& colour, double factor) {
    return factor >= 1 ? colour.lighter(px(factor * 100)) : colour.darker(px(100 / factor));
}

// Brushed metal across a shape: a bright upper left, the colour itself through the middle, a darker lower right.
QLinearGradient metal(const QRectF& box, const QColor& colour) {
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0.0, shade(colour, 1.16));
    gradient.setColorAt(0.2, colour);
    gradient.setColorAt(0.5, shade(colour, 0.9));
    gradient.setColorAt(0.8, shade(colour, 0.74));
    gradient.setColorAt(1.0, shade(colour, 0.95));
    return gradient;
}

// Metal band along the edge of a rounded shape, with a polished rim outside and a dark seam where the glass starts.
void drawBand(QPainter& painter, const QRectF& body, double radius, double band, const QColor& colour) {
    painter.fillPath(rounded(body, radius), metal(body, colour));
    const double rim = std::max(1.5, band * 0.22);
    QColor highlight(255, 255, 255, colour.lightness() > 150 ? 110 : 70);
    painter.save();
    painter.setClipPath(rounded(body, radius));
    painter.setPen(QPen(highlight, rim));
    painter.setBrush(Qt::NoBrush);
    const double inset = rim / 2 + 0.5;
    painter.drawPath(rounded(body.adjusted(inset, inset, -inset, -inset), std::max(0.0, radius - inset)));
    painter.restore();
    const QRectF seam = body.adjusted(band, band, -band, -band);
    painter.setPen(QPen(QColor(0, 0, 0, 140), std::max(1.0, band * 0.12)));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(rounded(seam, std::max(0.0, radius - band)));
}

// Black cover glass inside the band, with a faint reflection across its upper left.
void drawGlass(QPainter& painter, const QRectF& glass, double radius) {
    const QPainterPath shape = rounded(glass, radius);
    QLinearGradient base(glass.topLeft(), glass.bottomRight());
    base.setColorAt(0, QColor("#17181c"));
    base.setColorAt(1, QColor("#060608"));
    painter.fillPath(shape, base);
    painter.save();
    painter.setClipPath(shape);
    QPainterPath sheen;
    sheen.moveTo(glass.topLeft());
    sheen.lineTo(glass.left() + glass.width() * 0.62, glass.top());
    sheen.lineTo(glass.left(), glass.top() + glass.height() * 0.42);
    sheen.closeSubpath();
    QLinearGradient fade(glass.topLeft(),
                         QPointF(glass.left() + glass.width() * 0.3, glass.top() + glass.height() * 0.2));
    fade.setColorAt(0, QColor(255, 255, 255, 34));
    fade.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillPath(sheen, fade);
    painter.restore();
}

void cutOpening(QPainter& painter, const QRectF& opening, double radius) {
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    if (radius <= 0) {
        painter.fillRect(opening, Qt::black);
    } else {
        painter.fillPath(rounded(opening, radius), Qt::black);
    }
    painter.restore();
}

// A front camera: a dark lens with a small blue-violet glint.
void drawCamera(QPainter& painter, QPointF centre, double radius) {
    QRadialGradient lens(centre, radius);
    lens.setColorAt(0, QColor("#1b2233"));
    lens.setColorAt(0.6, QColor("#0b0d13"));
    lens.setColorAt(1, QColor("#040405"));
    painter.setPen(QPen(QColor("#25262b"), std::max(1.0, radius * 0.25)));
    painter.setBrush(lens);
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(120, 140, 255, 110));
    painter.drawEllipse(centre + QPointF(-radius * 0.3, -radius * 0.3), radius * 0.22, radius * 0.22);
}

// A side button: a short metal bar with rounded ends, seen edge-on.
void drawButton(QPainter& painter, const QRectF& bar, const QColor& colour) {
    const double r = std::min(bar.width(), bar.height()) / 2;
    QLinearGradient gradient(bar.topLeft(), bar.width() < bar.height() ? bar.topRight() : bar.bottomLeft());
    gradient.setColorAt(0, shade(colour, 0.8));
    gradient.setColorAt(0.45, shade(colour, 1.25));
    gradient.setColorAt(1, shade(colour, 0.85));
    painter.fillPath(rounded(bar, r), gradient);
}

DeviceDrawing handheld(const DeviceDesign& design, const DeviceColour& colour) {
    const bool phone = design.kind == DeviceDesign::Kind::phone;
    const double d = design.density;
    const int w = design.screenWidth * design.density;
    const int h = design.screenHeight * design.density;
    const double shorter = std::min(w, h);
    const int band = px(shorter * (phone ? 0.014 : 0.007));
    const int glass = px(shorter * (phone ? 0.036 : 0.042));
    const int frame = band + glass;
    const int button = px(band * 0.8) + 2;
    const int bodyW = w + 2 * frame;
    const int bodyH = h + 2 * frame;
    const QRect body(kMargin + button, kMargin + button, bodyW, bodyH);
    DeviceDrawing drawing{transparentCanvas(bodyW + 2 * (kMargin + button), bodyH + 2 * (kMargin + button)),
                          QRect(body.x() + frame, body.y() + frame, w, h)};
    QPainter painter(&drawing.image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double screenRadius = phone ? 55 * d : 18 * d;
    const double radius = screenRadius + frame;

    // Buttons first, so that the body covers their inner ends.
    const double depth = button + band * 0.4;
    if (phone) {
        const auto left = [&](double from, double to) {
            drawButton(painter, QRectF(body.left() - button, body.top() + bodyH * from, depth, bodyH * (to - from)),
                       colour.edge);
        };
        left(0.155, 0.19);
        left(0.225, 0.29);
        left(0.31, 0.375);
        drawButton(painter, QRectF(body.right() + 1 - band * 0.4, body.top() + bodyH * 0.25, depth, bodyH * 0.1),
                   colour.edge);
    } else {
        const bool portrait = h >= w;
        if (portrait) {
            drawButton(painter, QRectF(body.right() - bodyW * 0.2, body.top() - button, bodyW * 0.07, depth),
                       colour.edge);
            drawButton(painter, QRectF(body.right() + 1 - band * 0.4, body.top() + bodyH * 0.1, depth, bodyH * 0.045),
                       colour.edge);
            drawButton(painter, QRectF(body.right() + 1 - band * 0.4, body.top() + bodyH * 0.16, depth, bodyH * 0.045),
                       colour.edge);
        } else {
            drawButton(painter, QRectF(body.left() - button, body.top() + bodyH * 0.12, depth, bodyH * 0.1),
                       colour.edge);
            drawButton(painter, QRectF(body.left() + bodyW * 0.1, body.top() - button, bodyW * 0.045, depth),
                       colour.edge);
            drawButton(painter, QRectF(body.left() + bodyW * 0.16, body.top() - button, bodyW * 0.045, depth),
                       colour.edge);
        }
    }

    drawBand(painter, body, radius, band, colour.edge);
    drawGlass(painter, QRectF(body).adjusted(band, band, -band, -band), radius - band);
    cutOpening(painter, drawing.opening, screenRadius);

    if (phone) {
        // The camera island sits in the screen, a pill below its top edge.
        const QRectF island(drawing.opening.center().x() + 0.5 - 62.5 * d, drawing.opening.top() + 11 * d, 125 * d,
                            37 * d);
        painter.fillPath(rounded(island, island.height() / 2), QColor("#050506"));
        drawCamera(painter, QPointF(island.right() - island.height() / 2, island.center().y()), island.height() * 0.3);
    } else {
        drawCamera(painter, QPointF(QRectF(body).center().x(), body.top() + frame / 2.0), glass * 0.16);
    }
    return drawing;
}

DeviceDrawing laptop(const DeviceDesign& design, const DeviceColour& colour) {
    const int w = design.screenWidth * design.density;
    const int h = design.screenHeight * design.density;
    const int band = px(w * 0.0035);
    const int side = px(w * 0.017);
    const int top = px(w * 0.022);
    const int chin = px(w * 0.026);
    const int lidW = w + 2 * side;
    const int lidH = h + top + chin;
    // The deck is only a little wider than the lid: the body scan insets the picture equally on all sides by the
    // widest margin it meets beside the lid.
    const int baseW = px(lidW * 1.04);
    const int baseH = px(lidW * 0.032);
    const int width = baseW + 2 * kMargin;
    DeviceDrawing drawing{transparentCanvas(width, lidH + baseH + 2 * kMargin), {}};
    const QRect lid((width - lidW) / 2, kMargin, lidW, lidH);
    drawing.opening = QRect(lid.x() + side, lid.y() + top, w, h);
    QPainter painter(&drawing.image);
    painter.setRenderHint(QPainter::Antialiasing);

    // The lid: rounded at the top, nearly square where it meets the hinge.
    const double lidRadius = side * 1.4;
    QPainterPath lidShape;
    lidShape.setFillRule(Qt::WindingFill);
    lidShape.addRoundedRect(QRectF(lid), lidRadius, lidRadius);
    lidShape.addRect(QRectF(lid.left(), lid.center().y(), lid.width(), lid.height() / 2.0 + 1));
    lidShape = lidShape.simplified();
    painter.fillPath(lidShape, metal(lid, colour.edge));
    const QRectF glassRect = QRectF(lid).adjusted(band, band, -band, 0);
    QPainterPath glassShape;
    glassShape.setFillRule(Qt::WindingFill);
    glassShape.addRoundedRect(glassRect, lidRadius - band, lidRadius - band);
    glassShape.addRect(QRectF(glassRect.left(), glassRect.center().y(), glassRect.width(), glassRect.height() / 2));
    glassShape = glassShape.simplified();
    painter.save();
    painter.setClipPath(glassShape);
    drawGlass(painter, glassRect, lidRadius - band);
    painter.restore();
    cutOpening(painter, drawing.opening, 0);
    drawCamera(painter, QPointF(lid.center().x() + 0.5, lid.top() + top / 2.0), top * 0.14);
    // The lower part of the chin: a metal strip, as the lid's bottom edge seen from the front.
    const QRectF lip(lid.left(), lid.bottom() + 1 - chin * 0.28, lid.width(), chin * 0.28);
    QLinearGradient lipShade(lip.topLeft(), lip.bottomLeft());
    lipShade.setColorAt(0, shade(colour.edge, 0.72));
    lipShade.setColorAt(1, shade(colour.edge, 0.95));
    painter.fillRect(lip, lipShade);

    // The hinge: a dark roll between lid and deck, overlapping both so that no gap shows.
    const QRectF hinge(lid.left() + lid.width() * 0.06, lid.bottom() + 1 - baseH * 0.12, lid.width() * 0.88,
                       baseH * 0.42);
    QLinearGradient hingeShade(hinge.topLeft(), hinge.bottomLeft());
    hingeShade.setColorAt(0, QColor("#0c0c0e"));
    hingeShade.setColorAt(0.5, QColor("#2a2b2f"));
    hingeShade.setColorAt(1, QColor("#121214"));

    // The deck seen from the front: a bright top face, then the front edge rounding off underneath, with the
    // opening notch in the middle of the top face.
    const QRectF base(kMargin, lid.bottom() + 1, baseW, baseH);
    const double taper = baseH * 0.6;
    QPainterPath deck;
    deck.moveTo(base.left(), base.top());
    deck.lineTo(base.right(), base.top());
    deck.cubicTo(base.right(), base.top() + baseH * 0.5, base.right() - taper * 0.2, base.bottom(),
                 base.right() - taper, base.bottom());
    deck.lineTo(base.left() + taper, base.bottom());
    deck.cubicTo(base.left() + taper * 0.2, base.bottom(), base.left(), base.top() + baseH * 0.5, base.left(),
                 base.top());
    deck.closeSubpath();
    QLinearGradient deckShade(base.topLeft(), base.bottomLeft());
    deckShade.setColorAt(0, shade(colour.edge, 1.28));
    deckShade.setColorAt(0.3, shade(colour.edge, 1.1));
    deckShade.setColorAt(0.36, shade(colour.edge, 0.92));
    deckShade.setColorAt(1, shade(colour.edge, 0.6));
    painter.fillPath(deck, deckShade);
    QLinearGradient across(base.topLeft(), base.topRight());
    across.setColorAt(0, QColor(0, 0, 0, 40));
    across.setColorAt(0.5, QColor(255, 255, 255, 30));
    across.setColorAt(1, QColor(0, 0, 0, 40));
    painter.fillPath(deck, across);
    const double notchW = baseW * 0.13;
    QPainterPath notch;
    notch.addRoundedRect(QRectF(base.center().x() - notchW / 2, base.top() - baseH * 0.2, notchW, baseH * 0.52),
                         baseH * 0.22, baseH * 0.22);
    painter.save();
    painter.setClipPath(deck);
    QLinearGradient notchShade(base.topLeft(), QPointF(base.left(), base.top() + baseH * 0.32));
    notchShade.setColorAt(0, shade(colour.edge, 0.62));
    notchShade.setColorAt(1, shade(colour.edge, 0.8));
    painter.fillPath(notch, notchShade);
    painter.restore();
    painter.fillRect(hinge.adjusted(0, 0, 0, -hinge.height() * 0.55), hingeShade);
    return drawing;
}

// A display seen from the front with a thin, even border and no chin. It stands on no foot: see the note at the top.
DeviceDrawing display(const DeviceDesign& design, const DeviceColour& colour) {
    const int w = design.screenWidth * design.density;
    const int h = design.screenHeight * design.density;
    const int band = px(w * 0.004);
    const int glass = px(w * 0.018);
    const int frame = band + glass;
    const int bodyW = w + 2 * frame;
    const int bodyH = h + 2 * frame;
    DeviceDrawing drawing{transparentCanvas(bodyW + 2 * kMargin, bodyH + 2 * kMargin), {}};
    const QRect body(kMargin, kMargin, bodyW, bodyH);
    drawing.opening = QRect(body.x() + frame, body.y() + frame, w, h);
    QPainter painter(&drawing.image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = frame * 0.9;
    drawBand(painter, body, radius, band, colour.edge);
    drawGlass(painter, QRectF(body).adjusted(band, band, -band, -band), radius - band);
    cutOpening(painter, drawing.opening, 0);
    drawCamera(painter, QPointF(QRectF(body).center().x(), body.top() + frame / 2.0 + band / 2.0), glass * 0.14);
    return drawing;
}

}  // namespace

const std::vector<DeviceDesign>& deviceDesigns() {
    static const std::vector<DeviceDesign> designs = {
        {"Phone",
         DeviceDesign::Kind::phone,
         393,
         852,
         4,
         {{"Graphite", QColor("#4a4d53")}, {"Silver", QColor("#cfd2d6")}, {"Sand", QColor("#cfa26c")}}},
        {"Tablet",
         DeviceDesign::Kind::tablet,
         820,
         1180,
         4,
         {{"Graphite", QColor("#55585e")}, {"Silver", QColor("#cdd0d4")}}},
        {"Tablet Landscape",
         DeviceDesign::Kind::tablet,
         1180,
         820,
         4,
         {{"Graphite", QColor("#55585e")}, {"Silver", QColor("#cdd0d4")}}},
        {"Laptop",
         DeviceDesign::Kind::laptop,
         1440,
         900,
         4,
         {{"Graphite", QColor("#5a5d63")}, {"Silver", QColor("#c9ccd0")}}},
        {"Display",
         DeviceDesign::Kind::display,
         1600,
         900,
         4,
         {{"Graphite", QColor("#4d5056")}, {"Silver", QColor("#ccced2")}}},
    };
    return designs;
}

DeviceDrawing drawDevice(const DeviceDesign& design, const DeviceColour& colour) {
    switch (design.kind) {
        case DeviceDesign::Kind::phone:
        case DeviceDesign::Kind::tablet:
            return handheld(design, colour);
        case DeviceDesign::Kind::laptop:
            return laptop(design, colour);
        case DeviceDesign::Kind::display:
            return display(design, colour);
    }
    return {};
}

}  // namespace tavrin::artwork
