#include "Tavrin/DesignSystem/Symbol.h"

#include <QFontInfo>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace tavrin::Symbol {

namespace {

// Each drawing works in a 20 × 20 box; `stroke` draws a path as lines, `fill` as a filled shape.
struct Pen {
    QPainter& painter;
    QColor color;
    double width;
    void stroke(const QPainterPath& path) const {
        QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.strokePath(path, pen);
    }
    void fill(const QPainterPath& path) const { painter.fillPath(path, color); }
};

QPainterPath polyline(std::initializer_list<QPointF> points) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& p : points) {
        first ? path.moveTo(p) : path.lineTo(p);
        first = false;
    }
    return path;
}

QPainterPath circle(QPointF centre, double radius) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath roundedRect(QRectF rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

using Drawing = std::function<void(const Pen&)>;

const std::map<std::string, Drawing, std::less<>>& drawings() {
    static const std::map<std::string, Drawing, std::less<>> all = {
        {"chevron.right",
         [](const Pen& p) {
             p.stroke(polyline({{7.5, 4}, {13.5, 10}, {7.5, 16}}));
         }},
        {"chevron.down",
         [](const Pen& p) {
             p.stroke(polyline({{4, 7.5}, {10, 13.5}, {16, 7.5}}));
         }},
        {"checkmark",
         [](const Pen& p) {
             p.stroke(polyline({{4, 10.5}, {8.2, 15}, {16, 5}}));
         }},
        {"xmark",
         [](const Pen& p) {
             p.stroke(polyline({{5, 5}, {15, 15}}));
             p.stroke(polyline({{15, 5}, {5, 15}}));
         }},
        {"plus",
         [](const Pen& p) {
             p.stroke(polyline({{10, 3.5}, {10, 16.5}}));
             p.stroke(polyline({{3.5, 10}, {16.5, 10}}));
         }},
        {"minus",
         [](const Pen& p) {
             p.stroke(polyline({{3.5, 10}, {16.5, 10}}));
         }},
        {"play.fill",
         [](const Pen& p) {
             QPainterPath path = polyline({{6, 3.5}, {16.5, 10}, {6, 16.5}});
             path.closeSubpath();
             p.fill(path);
         }},
        {"pause.fill",
         [](const Pen& p) {
             p.fill(roundedRect({5, 4, 3.5, 12}, 1));
             p.fill(roundedRect({11.5, 4, 3.5, 12}, 1));
         }},
        {"record.circle",
         [](const Pen& p) {
             p.stroke(circle({10, 10}, 7.5));
             p.fill(circle({10, 10}, 4.5));
         }},
        {"circle",
         [](const Pen& p) {
             p.stroke(circle({10, 10}, 7.5));
         }},
        {"info.circle",
         [](const Pen& p) {
             p.stroke(circle({10, 10}, 7.5));
             p.stroke(polyline({{10, 9}, {10, 14}}));
             p.fill(circle({10, 6.2}, 1.1));
         }},
        {"gearshape",
         [](const Pen& p) {
             QPainterPath teeth;
             for (int i = 0; i < 8; ++i) {
                 const double a = i * M_PI / 4;
                 teeth.moveTo(10 + 5.5 * std::cos(a), 10 + 5.5 * std::sin(a));
                 teeth.lineTo(10 + 8 * std::cos(a), 10 + 8 * std::sin(a));
             }
             p.stroke(teeth);
             p.stroke(circle({10, 10}, 5.5));
             p.stroke(circle({10, 10}, 2.2));
         }},
        {"star.fill",
         [](const Pen& p) {
             QPainterPath star;
             for (int i = 0; i < 10; ++i) {
                 const double a = -M_PI / 2 + i * M_PI / 5;
                 const double r = i % 2 == 0 ? 8 : 3.4;
                 const QPointF pt(10 + r * std::cos(a), 10.6 + r * std::sin(a));
                 i == 0 ? star.moveTo(pt) : star.lineTo(pt);
             }
             star.closeSubpath();
             p.fill(star);
         }},
        {"trash",
         [](const Pen& p) {
             p.stroke(polyline({{3.5, 5.5}, {16.5, 5.5}}));
             p.stroke(polyline({{8, 5.5}, {8, 3.5}, {12, 3.5}, {12, 5.5}}));
             p.stroke(polyline({{5, 5.5}, {6, 16.5}, {14, 16.5}, {15, 5.5}}));
         }},
        {"square.and.arrow.up",
         [](const Pen& p) {
             p.stroke(polyline({{7, 8}, {4.5, 8}, {4.5, 17}, {15.5, 17}, {15.5, 8}, {13, 8}}));
             p.stroke(polyline({{10, 12}, {10, 2.5}}));
             p.stroke(polyline({{6.8, 5.5}, {10, 2.5}, {13.2, 5.5}}));
         }},
        {"camera",
         [](const Pen& p) {
             p.stroke(roundedRect({2.5, 6, 15, 10.5}, 2.5));
             p.stroke(polyline({{7, 6}, {8.3, 3.8}, {11.7, 3.8}, {13, 6}}));
             p.stroke(circle({10, 11.2}, 3));
         }},
        {"display",
         [](const Pen& p) {
             p.stroke(roundedRect({2.5, 3.5, 15, 10}, 1.5));
             p.stroke(polyline({{7, 17}, {13, 17}}));
             p.stroke(polyline({{10, 13.5}, {10, 17}}));
         }},
        {"macwindow",
         [](const Pen& p) {
             p.stroke(roundedRect({2.5, 3.5, 15, 13}, 2));
             p.stroke(polyline({{2.5, 7.2}, {17.5, 7.2}}));
         }},
        {"rectangle.dashed",
         [](const Pen& p) {
             QPen pen(p.color, p.width, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin);
             pen.setDashPattern({2, 1.6});
             p.painter.strokePath(roundedRect({2.5, 4.5, 15, 11}, 1), pen);
         }},
        {"cursorarrow",
         [](const Pen& p) {
             QPainterPath arrow =
                 polyline({{6, 3}, {6, 16}, {9.2, 13}, {11.5, 17.5}, {13.4, 16.6}, {11.2, 12.2}, {15.5, 12}});
             arrow.closeSubpath();
             p.stroke(arrow);
         }},
        {"sparkles",
         [](const Pen& p) {
             const auto sparkle = [&p](QPointF c, double r) {
                 QPainterPath s;
                 s.moveTo(c.x(), c.y() - r);
                 s.quadTo(c, {c.x() + r, c.y()});
                 s.quadTo(c, {c.x(), c.y() + r});
                 s.quadTo(c, {c.x() - r, c.y()});
                 s.quadTo(c, {c.x(), c.y() - r});
                 p.fill(s);
             };
             sparkle({8, 11}, 6.5);
             sparkle({15, 5}, 3.2);
         }},
        {"arrow.counterclockwise",
         [](const Pen& p) {
             QPainterPath arc;
             arc.arcMoveTo(QRectF(3.5, 3.5, 13, 13), 120);
             arc.arcTo(QRectF(3.5, 3.5, 13, 13), 120, 290);
             p.stroke(arc);
             p.stroke(polyline({{3.2, 3.8}, {6.3, 4.4}, {5.6, 7.6}}));
         }},
        {"eyedropper",
         [](const Pen& p) {
             p.stroke(polyline({{4, 16}, {5, 12.5}, {11.5, 6}}));
             p.stroke(polyline({{4, 16}, {7.5, 15}, {14, 8.5}}));
             QPainterPath bulb = polyline({{10.5, 5}, {13.5, 2}, {18, 6.5}, {15, 9.5}});
             bulb.closeSubpath();
             p.fill(bulb);
         }},
        {"apps.iphone",
         [](const Pen& p) {
             p.stroke(roundedRect({5.5, 2.5, 9, 15}, 2));
             for (const double y : {6.5, 10.0}) {
                 p.fill(roundedRect({7.6, y, 2, 2}, 0.5));
                 p.fill(roundedRect({10.4, y, 2, 2}, 0.5));
             }
         }},
        {"arrow.down.app.dashed",
         [](const Pen& p) {
             QPen pen(p.color, p.width, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin);
             pen.setDashPattern({2, 1.6});
             p.painter.strokePath(roundedRect({3, 3, 14, 14}, 3), pen);
             p.stroke(polyline({{10, 6}, {10, 13.5}}));
             p.stroke(polyline({{7, 10.8}, {10, 13.8}, {13, 10.8}}));
         }},
    };
    return all;
}

}  // namespace

bool exists(std::string_view name) {
    return drawings().find(name) != drawings().end();
}

double side(const QFont& font) {
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

void paint(QPainter& painter, std::string_view name, const QRectF& box, const QColor& color, double weight) {
    const auto it = drawings().find(name);
    if (it == drawings().end() || box.isEmpty()) {
        return;
    }
    const double s = std::min(box.width(), box.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center().x() - s / 2, box.center().y() - s / 2);
    painter.scale(s / 20, s / 20);
    it->second(Pen{painter, color, 1.6 * weight * std::max(1.0, 20 / s * 0.75)});
    painter.restore();
}

}  // namespace tavrin::Symbol
