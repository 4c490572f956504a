#include "Tavrin/Recording/BarSymbols.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <map>
#include <string>

#include "Tavrin/DesignSystem/Symbol.h"

namespace tavrin::BarSymbols {

namespace {

struct Glyph {
    QPainter& painter;
    QColor color;
    double width;
    void stroke(const QPainterPath& path) const {
        painter.strokePath(path, QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    void fill(const QPainterPath& path) const { painter.fillPath(path, color); }
    // What is cut out of a filled symbol, drawn dark over it.
    QColor inner() const { return QColor(0, 0, 0, 170); }
};

QPainterPath roundRect(QRectF rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath ellipse(QPointF c, double rx, double ry) {
    QPainterPath path;
    path.addEllipse(c, rx, ry);
    return path;
}

QPainterPath line(QPointF a, QPointF b) {
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    return path;
}

QPainterPath videoBody() {
    QPainterPath body = roundRect(QRectF(2, 5.5, 11, 9), 2);
    QPainterPath lens;
    lens.moveTo(13.5, 8.5);
    lens.lineTo(18, 6);
    lens.lineTo(18, 14);
    lens.lineTo(13.5, 11.5);
    lens.closeSubpath();
    return body.united(lens);
}

QPainterPath microphoneBody() {
    return roundRect(QRectF(7, 2, 6, 10.5), 3);
}

QPainterPath microphoneStand() {
    QPainterPath path;
    path.moveTo(4.5, 9.5);
    path.cubicTo(4.5, 17, 15.5, 17, 15.5, 9.5);
    path.moveTo(10, 15);
    path.lineTo(10, 18);
    return path;
}

QPainterPath folderShape() {
    QPainterPath path;
    path.moveTo(2.5, 6);
    path.lineTo(2.5, 15);
    path.quadTo(2.5, 16, 3.5, 16);
    path.lineTo(16.5, 16);
    path.quadTo(17.5, 16, 17.5, 15);
    path.lineTo(17.5, 7.5);
    path.quadTo(17.5, 6.5, 16.5, 6.5);
    path.lineTo(9.5, 6.5);
    path.lineTo(8, 4.5);
    path.lineTo(3.5, 4.5);
    path.quadTo(2.5, 4.5, 2.5, 5.5);
    path.closeSubpath();
    return path;
}

using Drawing = std::function<void(const Glyph&)>;

const std::map<std::string, Drawing, std::less<>>& drawings() {
    static const std::map<std::string, Drawing, std::less<>> all = {
        {"xmark.circle.fill",
         [](const Glyph& g) {
             g.fill(ellipse({10, 10}, 8.5, 8.5));
             QPainterPath cross = line({7, 7}, {13, 13});
             cross.addPath(line({13, 7}, {7, 13}));
             g.painter.strokePath(cross, QPen(g.inner(), 1.8, Qt::SolidLine, Qt::RoundCap));
         }},
        {"camera.viewfinder",
         [](const Glyph& g) {
             QPainterPath corners;
             corners.moveTo(2, 6);
             corners.lineTo(2, 2);
             corners.lineTo(6, 2);
             corners.moveTo(14, 2);
             corners.lineTo(18, 2);
             corners.lineTo(18, 6);
             corners.moveTo(18, 14);
             corners.lineTo(18, 18);
             corners.lineTo(14, 18);
             corners.moveTo(6, 18);
             corners.lineTo(2, 18);
             corners.lineTo(2, 14);
             g.stroke(corners);
             g.fill(roundRect(QRectF(5, 7, 10, 7.5), 1.5));
             g.fill(roundRect(QRectF(8, 5.8, 4, 2), 0.8));
         }},
        {"arrow.up.left.and.arrow.down.right",
         [](const Glyph& g) {
             QPainterPath arrows = line({4, 4}, {16, 16});
             arrows.moveTo(4, 9);
             arrows.lineTo(4, 4);
             arrows.lineTo(9, 4);
             arrows.moveTo(11, 16);
             arrows.lineTo(16, 16);
             arrows.lineTo(16, 11);
             g.stroke(arrows);
         }},
        {"stop.fill", [](const Glyph& g) { g.fill(roundRect(QRectF(3.5, 3.5, 13, 13), 2.5)); }},
        {"video.fill", [](const Glyph& g) { g.fill(videoBody()); }},
        {"video.slash",
         [](const Glyph& g) {
             g.stroke(videoBody());
             g.stroke(line({2.5, 2.5}, {17.5, 17.5}));
         }},
        {"microphone.fill",
         [](const Glyph& g) {
             g.fill(microphoneBody());
             g.stroke(microphoneStand());
         }},
        {"microphone.slash",
         [](const Glyph& g) {
             g.stroke(microphoneBody());
             g.stroke(microphoneStand());
             g.stroke(line({3, 3}, {17, 17}));
         }},
        {"text.rectangle",
         [](const Glyph& g) {
             g.stroke(roundRect(QRectF(2, 4, 16, 12), 2.5));
             g.stroke(line({5.5, 8}, {14.5, 8}));
             g.stroke(line({5.5, 12}, {11.5, 12}));
         }},
        {"text.rectangle.fill",
         [](const Glyph& g) {
             g.fill(roundRect(QRectF(2, 4, 16, 12), 2.5));
             QPainterPath lines = line({5.5, 8}, {14.5, 8});
             lines.addPath(line({5.5, 12}, {11.5, 12}));
             g.painter.strokePath(lines, QPen(g.inner(), g.width, Qt::SolidLine, Qt::RoundCap));
         }},
        {"folder", [](const Glyph& g) { g.stroke(folderShape()); }},
        {"folder.fill", [](const Glyph& g) { g.fill(folderShape()); }},
        {"exclamationmark.circle.fill",
         [](const Glyph& g) {
             // Black on yellow, whatever the colour asked for.
             g.painter.fillPath(ellipse({10, 10}, 8.5, 8.5), QColor(255, 204, 0));
             g.painter.strokePath(line({10, 5.5}, {10, 11}), QPen(Qt::black, 2.2, Qt::SolidLine, Qt::RoundCap));
             g.painter.fillPath(ellipse({10, 14.3}, 1.3, 1.3), Qt::black);
         }},
        {"aspectratio",
         [](const Glyph& g) {
             g.stroke(roundRect(QRectF(2, 4, 16, 12), 2));
             QPainterPath marks;
             marks.moveTo(5, 10);
             marks.lineTo(5, 7);
             marks.lineTo(8, 7);
             marks.moveTo(15, 10);
             marks.lineTo(15, 13);
             marks.lineTo(12, 13);
             g.stroke(marks);
         }},
    };
    return all;
}

}  // namespace

bool exists(std::string_view name) {
    return drawings().count(name) != 0 || Symbol::exists(name);
}

void paint(QPainter& painter, std::string_view name, const QRectF& box, const QColor& color, double weight) {
    const auto found = drawings().find(name);
    if (found == drawings().end()) {
        Symbol::paint(painter, name, box, color, weight);
        return;
    }
    const double side = std::min(box.width(), box.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / 20, side / 20);
    found->second(Glyph{painter, color, 1.6 * weight});
    painter.restore();
}

}  // namespace tavrin::BarSymbols
