#include "CursorSetArtwork.h"

#include <cmath>
#include <functional>

namespace tavrin::artwork {

namespace {

struct Style {
    QString set;
    QString fill;
    QString stroke;
    bool shadow;
};

// A shape in a box of the given size, drawn in the style's colours, with its hotspot in box units.
struct Glyph {
    QString type;
    double width = 32;
    double height = 32;
    double hotX = 16;
    double hotY = 16;
    std::function<QString(const Style&)> body;
};

QString number(double value) {
    return QString::number(std::round(value * 1000) / 1000, 'g', 8);
}

QString percent(double value, double extent) {
    return number(std::round(value / extent * 10000) / 100);
}

QString shadowFilter(double width, double height) {
    return QStringLiteral(
               "<filter id=\"shadow\" x=\"-4\" y=\"-3\" width=\"%1\" height=\"%2\" filterUnits=\"userSpaceOnUse\" "
               "color-interpolation-filters=\"sRGB\">\n"
               "  <feFlood flood-opacity=\"0\" result=\"background\"/>\n"
               "  <feColorMatrix in=\"SourceAlpha\" type=\"matrix\" values=\"0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 127 "
               "0\" result=\"hardAlpha\"/>\n"
               "  <feOffset dy=\"1\"/>\n"
               "  <feGaussianBlur stdDeviation=\"1.2\"/>\n"
               "  <feComposite in2=\"hardAlpha\" operator=\"out\"/>\n"
               "  <feColorMatrix type=\"matrix\" values=\"0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0.4 0\"/>\n"
               "  <feBlend mode=\"normal\" in2=\"background\" result=\"dropShadow\"/>\n"
               "  <feBlend mode=\"normal\" in=\"SourceGraphic\" in2=\"dropShadow\"/>\n"
               "</filter>\n")
        .arg(number(width + 8), number(height + 7));
}

QString document(const Glyph& glyph, const Style& style) {
    QString svg = QStringLiteral(
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                      "viewBox=\"0 0 %1 %2\">\n")
                      .arg(number(glyph.width), number(glyph.height));
    if (style.shadow) {
        svg += "<defs>\n" + shadowFilter(glyph.width, glyph.height) + "</defs>\n<g filter=\"url(#shadow)\">\n";
    } else {
        svg += "<g>\n";
    }
    svg += glyph.body(style);
    svg += "</g>\n</svg>\n";
    return svg;
}

QString path(const QString& data, const Style& style, double strokeWidth = 1.5, const QString& fill = {}) {
    return QStringLiteral("<path d=\"%1\" fill=\"%2\" stroke=\"%3\" stroke-width=\"%4\" stroke-linejoin=\"round\"/>\n")
        .arg(data, fill.isEmpty() ? style.fill : fill, style.stroke, number(strokeWidth));
}

// The classic arrow with its tip at (x, y), s units per design unit.
QString arrowData(double x, double y, double s) {
    const double points[][2] = {{0, 0}, {0, 16.6}, {3.9, 12.9}, {6.6, 18.9}, {8.9, 17.9}, {6.3, 12.1}, {11.6, 12.1}};
    QString data;
    for (std::size_t i = 0; i < std::size(points); ++i) {
        data += (i == 0 ? "M" : " L") + number(x + points[i][0] * s) + " " + number(y + points[i][1] * s);
    }
    return data + " Z";
}

// A double-headed arrow along the x axis through the centre, turned by an angle.
QString doubleArrowData() {
    return "M3 16 L9 10 L9 14 L23 14 L23 10 L29 16 L23 22 L23 18 L9 18 L9 22 Z";
}

QString singleArrowData() {
    return "M4 16 L11 9 L11 14 L26 14 L26 18 L11 18 L11 23 Z";
}

QString turned(const QString& content, double angle) {
    return QStringLiteral("<g transform=\"rotate(%1 16 16)\">\n%2</g>\n").arg(number(angle), content);
}

// A small round badge at the lower right holding a white mark.
QString badge(const QString& colour, const QString& mark) {
    return QStringLiteral(
               "<circle cx=\"23\" cy=\"23\" r=\"6.5\" fill=\"%1\" stroke=\"#ffffff\" stroke-width=\"1.3\"/>\n"
               "<path d=\"%2\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"1.8\" "
               "stroke-linecap=\"round\"/>\n")
        .arg(colour, mark);
}

std::vector<Glyph> glyphs() {
    std::vector<Glyph> list;
    auto arrowWith = [](QString extra) {
        return [extra](const Style& style) { return path(arrowData(6, 3, 1.1), style) + extra; };
    };
    auto add = [&](QString type, double hotX, double hotY, std::function<QString(const Style&)> body) {
        list.push_back({std::move(type), 32, 32, hotX, hotY, std::move(body)});
    };

    add("pointinghand", 13, 4, [](const Style& s) {
        return path(
            "M11 4.5 C11 3 14.5 3 14.5 4.5 L14.5 14 L16 14 L16 12.5 C16 11 19.2 11 19.2 12.5 L19.2 14.5 "
            "C19.2 13 22.4 13 22.4 14.5 L22.4 16 C22.4 14.6 25.5 14.6 25.5 16 L25.5 23 C25.5 26.5 23 29 19.5 29 "
            "L15.5 29 C13 29 11.6 27.8 10.3 26 L6.5 20 C5.6 18.6 7.6 16.8 9 18 L11 20 Z",
            s, 1.3);
    });
    auto hand = [](bool closed) {
        return [closed](const Style& s) {
            if (closed) {
                // A fist seen from the back: four curled fingers with their knuckle lines and the thumb folded
                // across the front.
                return path(
                           "M8.5 14 C8.5 11.6 11.6 11.4 12 13 C12.2 10.8 15.3 10.8 15.5 13 C15.7 10.8 18.8 10.8 19 13 "
                           "C19.2 11 22.3 11.2 22.5 13.4 C23 12.4 25.5 12.8 25.5 15 L25.5 21 C25.5 25.5 22.5 28.5 18 "
                           "28.5 "
                           "L15 28.5 C11 28.5 8.5 25.8 8.5 22 Z",
                           s, 1.3) +
                       QStringLiteral(
                           "<path d=\"M12 13 L12 16.5 M15.5 13 L15.5 16.5 M19 13 L19 16.5 M22.5 13.4 L22.5 16.5 "
                           "M8.8 18.2 C11 17.6 13.5 18 15.2 19.6 C16 20.4 15.4 21.6 14.2 21.2 L11.5 20.4\" "
                           "fill=\"none\" stroke=\"%1\" stroke-width=\"1.1\" stroke-linecap=\"round\" "
                           "stroke-linejoin=\"round\"/>\n")
                           .arg(s.stroke);
            }
            return path(
                "M9.5 14 L9.5 6.5 C9.5 5 12.5 5 12.5 6.5 L12.5 12 L12.5 4.5 C12.5 3 15.5 3 15.5 4.5 L15.5 12 "
                "L15.5 5 C15.5 3.5 18.5 3.5 18.5 5 L18.5 12.5 L18.5 7.5 C18.5 6 21.5 6 21.5 7.5 L21.5 20 "
                "L23 16.5 C23.7 15 26.5 15.8 25.8 17.6 L23 25 C21.8 27.6 19.8 29 17 29 L14.5 29 "
                "C11.5 29 9.5 26.5 9.5 23 Z",
                s, 1.3);
        };
    };
    add("openhand", 16, 16, hand(false));
    add("closedhand", 16, 16, hand(true));

    // The I-beam is drawn in the set's darker colour so that it reads on white; the "stroke" twins add an outline in
    // the lighter colour behind the shape, for dark backgrounds.
    auto ibeam = [](double angle, bool stroke) {
        return [angle, stroke](const Style& s) {
            const QString data =
                "M11.5 5 L20.5 5 L20.5 7 L17.1 7 L17.1 25 L20.5 25 L20.5 27 L11.5 27 L11.5 25 L14.9 25 "
                "L14.9 7 L11.5 7 Z";
            const QString dark = s.fill == "#ffffff" ? s.stroke : s.fill;
            const QString light = s.fill == "#ffffff" ? s.fill : s.stroke;
            if (!stroke) {
                return turned(QStringLiteral("<path d=\"%1\" fill=\"%2\"/>\n").arg(data, dark), angle);
            }
            return turned(QStringLiteral("<path d=\"%1\" fill=\"%2\" stroke=\"%3\" stroke-width=\"2.4\" "
                                         "stroke-linejoin=\"round\" paint-order=\"stroke\"/>\n")
                              .arg(data, dark, light),
                          angle);
        };
    };
    add("ibeam", 16, 16, ibeam(0, false));
    add("ibeamstroke", 16, 16, ibeam(0, true));
    add("ibeamvertical", 16, 16, ibeam(90, false));
    add("ibeamverticalstroke", 16, 16, ibeam(90, true));

    auto plus = [](double arm, double thickness) {
        return [arm, thickness](const Style& s) {
            const double a0 = 16 - arm;
            const double a1 = 16 + arm;
            const double t0 = 16 - thickness / 2;
            const double t1 = 16 + thickness / 2;
            const double points[][2] = {{t0, a0}, {t1, a0}, {t1, t0}, {a1, t0}, {a1, t1}, {t1, t1},
                                        {t1, a1}, {t0, a1}, {t0, t1}, {a0, t1}, {a0, t0}, {t0, t0}};
            QString data;
            for (const auto& point : points) {
                data += (data.isEmpty() ? "M" : " L") + number(point[0]) + " " + number(point[1]);
            }
            return path(data + " Z", s, 1.2);
        };
    };
    add("cross", 16, 16, plus(11, 2));
    add("crosshair", 16, 16, plus(13, 1.6));
    add("cell", 16, 16, plus(9, 6));
    add("screenshotselection", 16, 16, [plus](const Style& s) {
        return plus(12, 1.6)(s) + path(
                                      "M4 4 L10 4 L10 6 L6 6 L6 10 L4 10 Z M28 28 L22 28 L22 26 L26 26 L26 22 "
                                      "L28 22 Z",
                                      s, 1);
    });
    add("screenshotwindow", 16, 16, [](const Style& s) {
        return path(
                   "M5 11 L10 11 L12 8 L20 8 L22 11 L27 11 C28 11 28.5 11.5 28.5 12.5 L28.5 24 C28.5 25 28 25.5 27 "
                   "25.5 "
                   "L5 25.5 C4 25.5 3.5 25 3.5 24 L3.5 12.5 C3.5 11.5 4 11 5 11 Z",
                   s, 1.3) +
               QStringLiteral(
                   "<circle cx=\"16\" cy=\"18\" r=\"4.3\" fill=\"none\" stroke=\"%1\" stroke-width=\"1.8\"/>\n")
                   .arg(s.stroke);
    });

    const struct {
        const char* type;
        double angle;
    } doubles[] = {{"resizeleftright", 0},
                   {"resizeeastwest", 0},
                   {"resizeupdown", 90},
                   {"resizenorthsouth", 90},
                   {"resizenortheastsouthwest", -45},
                   {"resizenorthwestsoutheast", 45}};
    for (const auto& item : doubles) {
        const double angle = item.angle;
        add(item.type, 16, 16, [angle](const Style& s) { return turned(path(doubleArrowData(), s, 1.3), angle); });
    }
    // Single arrows point the way their edge moves; the base shape points left.
    const struct {
        const char* type;
        double angle;
    } singles[] = {{"resizeleft", 0},       {"resizewest", 0},         {"resizeright", 180},
                   {"resizeeast", 180},     {"resizeup", 90},          {"resizenorth", 90},
                   {"resizedown", -90},     {"resizesouth", -90},      {"resizenortheast", 135},
                   {"resizenorthwest", 45}, {"resizesoutheast", -135}, {"resizesouthwest", -45}};
    for (const auto& item : singles) {
        const double angle = item.angle;
        add(item.type, 16, 16, [angle](const Style& s) { return turned(path(singleArrowData(), s, 1.3), angle); });
    }
    add("move", 16, 16, [](const Style& s) {
        return path(
            "M16 2 L21 7 L17.5 7 L17.5 14.5 L25 14.5 L25 11 L30 16 L25 21 L25 17.5 L17.5 17.5 L17.5 25 L21 25 "
            "L16 30 L11 25 L14.5 25 L14.5 17.5 L7 17.5 L7 21 L2 16 L7 11 L7 14.5 L14.5 14.5 L14.5 7 L11 7 Z",
            s, 1.2);
    });
    add("notallowed", 16, 16, [](const Style& s) {
        return QStringLiteral(
                   "<circle cx=\"16\" cy=\"16\" r=\"11\" fill=\"%1\" stroke=\"%2\" stroke-width=\"1.5\"/>\n"
                   "<circle cx=\"16\" cy=\"16\" r=\"7.5\" fill=\"none\" stroke=\"#d9342b\" "
                   "stroke-width=\"3\"/>\n"
                   "<path d=\"M10.7 21.3 L21.3 10.7\" stroke=\"#d9342b\" stroke-width=\"3\"/>\n")
            .arg(s.fill, s.stroke);
    });
    add("poof", 16, 16, [](const Style& s) {
        return path(
            "M9 20 C5 20 5 14 9 14 C9 9 15 8 17 11 C19 7 26 9 25 14 C29 14 29 21 24 21 C23 25 17 25 16 22 "
            "C14 25 8 24 9 20 Z",
            s, 1.4);
    });
    auto spinner = [](double cx, double cy, double r) {
        const char* colours[] = {"#f4b400", "#0f9d58", "#4285f4", "#db4437"};
        QString out;
        for (int i = 0; i < 4; ++i) {
            const double a0 = i * M_PI / 2;
            const double a1 = a0 + M_PI / 2;
            out += QStringLiteral("<path d=\"M%1 %2 L%3 %4 A%5 %5 0 0 1 %6 %7 Z\" fill=\"%8\"/>\n")
                       .arg(number(cx), number(cy), number(cx + r * std::cos(a0)), number(cy + r * std::sin(a0)),
                            number(r), number(cx + r * std::cos(a1)), number(cy + r * std::sin(a1)), colours[i]);
        }
        return out + QStringLiteral(
                         "<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"none\" stroke=\"#ffffff\" "
                         "stroke-width=\"1\"/>\n")
                         .arg(number(cx), number(cy), number(r));
    };
    add("beachball", 16, 16, [spinner](const Style&) { return spinner(16, 16, 10); });
    add("busybutclickable", 6, 3,
        [spinner](const Style& s) { return path(arrowData(6, 3, 1.1), s) + spinner(23, 23, 6); });
    add("help", 6, 3,
        arrowWith(badge("#3478f6", "M21 20.8 C21 18.6 25 18.6 25 20.8 C25 22.4 23 22.4 23 24 M23 26.6 L23 26.8")));
    add("copy", 6, 3, arrowWith(badge("#2fa84f", "M23 19.6 L23 26.4 M19.6 23 L26.4 23")));
    add("makealias", 6, 3,
        arrowWith(badge("#6b6f76", "M20 26 C20 21.5 22 20.5 26 20.5 M23.6 18.4 L26 20.5 L23.6 22.6")));
    add("contextualmenu", 6, 3, [](const Style& s) {
        return path(arrowData(6, 3, 1.1), s) +
               QStringLiteral(
                   "<rect x=\"17\" y=\"17\" width=\"12\" height=\"11\" rx=\"1.5\" fill=\"#ffffff\" "
                   "stroke=\"#1d1d1f\" stroke-width=\"1\"/>\n"
                   "<path d=\"M19.5 20.5 L26.5 20.5 M19.5 22.5 L26.5 22.5 M19.5 24.5 L26.5 24.5\" "
                   "stroke=\"#1d1d1f\" stroke-width=\"1\"/>\n");
    });
    // A lens and handle with an outline in the set's other colour all round, so that the glass shows on white and
    // on dark; outlines go first and the fills over them, which joins ring and handle cleanly.
    auto magnifier = [](bool in) {
        return [in](const Style& s) {
            const QString dark = s.fill == "#ffffff" ? s.stroke : s.fill;
            const QString light = s.fill == "#ffffff" ? s.fill : s.stroke;
            const QString outline = s.fill == "#ffffff" ? dark : light;
            const QString body = s.fill == "#ffffff" ? light : dark;
            QString out = QStringLiteral(
                              "<path d=\"M19.4 19.4 L27.5 27.5\" stroke=\"%1\" stroke-width=\"5.4\" "
                              "stroke-linecap=\"round\"/>\n"
                              "<circle cx=\"13\" cy=\"13\" r=\"9\" fill=\"none\" stroke=\"%1\" "
                              "stroke-width=\"4.6\"/>\n"
                              "<path d=\"M19.4 19.4 L27.5 27.5\" stroke=\"%2\" stroke-width=\"2.8\" "
                              "stroke-linecap=\"round\"/>\n"
                              "<circle cx=\"13\" cy=\"13\" r=\"9\" fill=\"#ffffff\" fill-opacity=\"0.92\" "
                              "stroke=\"%2\" stroke-width=\"2\"/>\n")
                              .arg(outline, body);
            out += QStringLiteral(
                       "<path d=\"M9 13 L17 13%1\" stroke=\"#1d1d1f\" stroke-width=\"2\" "
                       "stroke-linecap=\"round\"/>\n")
                       .arg(in ? " M13 9 L13 17" : "");
            return out;
        };
    };
    add("zoomin", 13, 13, magnifier(true));
    add("zoomout", 13, 13, magnifier(false));
    return list;
}

}  // namespace

std::vector<CursorFile> cursorFiles() {
    const std::vector<Style> styles = {{"macos-tahoe", "#1d1d1f", "#ffffff", true},
                                       {"classic", "#ffffff", "#1d1d1f", false}};
    std::vector<CursorFile> files;
    for (const auto& style : styles) {
        const Style inverse{style.set, style.stroke, style.fill, style.shadow};
        // Pointer variants: 1 is the set's own look, 2 its inverse, 3 a larger arrow.
        const Glyph pointers[] = {
            {"pointer", 30.9, 47.9, 4.326, 2.874,
             [](const Style& s) { return path(arrowData(4.326, 2.874, 1.45), s, 1.6); }},
            {"pointer", 30.9, 47.9, 4.326, 2.874,
             [inverse](const Style&) { return path(arrowData(4.326, 2.874, 1.45), inverse, 1.6); }},
            {"pointer", 40, 60, 5, 4, [](const Style& s) { return path(arrowData(5, 4, 1.9), s, 2); }},
        };
        for (int variant = 1; variant <= 3; ++variant) {
            const auto& glyph = pointers[variant - 1];
            files.push_back({style.set,
                             QStringLiteral("pointer-%1__%2-%3.svg")
                                 .arg(variant)
                                 .arg(percent(glyph.hotX, glyph.width), percent(glyph.hotY, glyph.height)),
                             document(glyph, style)});
        }
        for (const auto& glyph : glyphs()) {
            files.push_back({style.set,
                             QStringLiteral("%1-1__%2-%3.svg")
                                 .arg(glyph.type, percent(glyph.hotX, glyph.width), percent(glyph.hotY, glyph.height)),
                             document(glyph, style)});
        }
    }
    return files;
}

}  // namespace tavrin::artwork
