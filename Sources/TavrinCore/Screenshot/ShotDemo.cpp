#include "TavrinCore/Screenshot/ShotDemo.h"

#include <QColorSpace>
#include <QLinearGradient>
#include <QPainter>

#include "TavrinCore/Screenshot/DeviceShotDocument.h"
#include "TavrinCore/Screenshot/ShotPackageError.h"

namespace tavrin {

namespace {

const ShotColor demoRed{0.89, 0.2, 0.27, 1};
const ShotColor demoBlue{0.05, 0.55, 0.91, 1};
const ShotColor demoPurple{0.54, 0.22, 0.96, 1};
const ShotColor demoAmber{0.95, 0.66, 0.1, 1};

QColor rgb(double red, double green, double blue) {
    return QColor::fromRgbF(red, green, blue, 1);
}

}  // namespace

std::vector<ShotObject> ShotDemo::objects(Size imageSize) {
    const double w = imageSize.width;
    const double h = imageSize.height;
    const auto at = [&](double x, double y) { return Point{x * w, y * h}; };
    std::vector<ShotObject> list;
    list.push_back(ShotObject::redact(at(0.05, 0.3), at(0.25, 0.45)));
    list.push_back(ShotObject::spotlight(at(0.3, 0.55), at(0.55, 0.85), SpotlightShape::roundedRect));
    list.push_back(ShotObject::makeShape(ShotObjectKind::rectangle, at(0.3, 0.55), at(0.55, 0.85), demoRed, 7));
    list.push_back(ShotObject::makeShape(ShotObjectKind::ellipse, at(0.6, 0.55), at(0.78, 0.85), demoBlue, 7));
    list.push_back(ShotObject::makeShape(ShotObjectKind::filledRectangle, at(0.05, 0.6), at(0.2, 0.7), demoPurple, 7));
    list.push_back(ShotObject::line(at(0.05, 0.9), at(0.25, 0.8), demoBlue, 3, LineStyle::standard));
    list.push_back(ShotObject::arrow(at(0.3, 0.1), at(0.45, 0.4), demoRed, 7, ArrowStyle::standard, false));
    list.push_back(ShotObject::arrow(at(0.45, 0.1), at(0.55, 0.45), demoRed, 7, ArrowStyle::fancy, false));
    ShotObject curved = ShotObject::arrow(at(0.6, 0.1), at(0.75, 0.45), demoPurple, 7, ArrowStyle::curved, false);
    curved.controlPoint = at(0.62, 0.32);
    list.push_back(std::move(curved));
    list.push_back(ShotObject::arrow(at(0.8, 0.1), at(0.95, 0.4), demoBlue, 7, ArrowStyle::double_, false));
    list.push_back(ShotObject::makeText("Standard", at(0.6, 0.98), demoRed, TextStyle::standard, 24, 200));
    list.push_back(ShotObject::makeText("Rounded box", at(0.05, 0.55), demoRed, TextStyle::roundedBox, 20, 220));
    list.push_back(ShotObject::makeText("Outlined", at(0.3, 0.98), demoAmber, TextStyle::outlined, 24, 200));
    list.push_back(ShotObject::counter(at(0.9, 0.6), 1, demoRed, 7, CounterStyle::decimal));
    list.push_back(ShotObject::counter(at(0.9, 0.7), 14, demoBlue, 7, CounterStyle::roman));
    std::vector<ShotPathElement> zigzag{ShotPathElement::move(at(0.06, 0.12))};
    for (int i = 1; i <= 12; ++i) {
        zigzag.push_back(ShotPathElement::line(at(0.06 + 0.012 * i, i % 2 == 1 ? 0.17 : 0.12)));
    }
    list.push_back(ShotObject::draw(ShotPath(std::move(zigzag)), demoPurple, 7, false));
    list.push_back(ShotObject::draw(
        ShotPath({ShotPathElement::move(at(0.55, 0.2)), ShotPathElement::line(at(0.9, 0.2))}), demoAmber, 15, true));
    ShotObject image(QUuid::createUuid(), ShotObjectKind::image);
    image.startPoint = at(0.82, 0.78);
    image.endPoint = Point{image.startPoint->x + 40, image.startPoint->y + 40};
    image.image = ShotFileReference{"demo.png", 1};
    list.push_back(std::move(image));
    list.push_back(ShotObject::loupe(at(0.76, 0.62), 0.09 * h, 2));
    return list;
}

QImage ShotDemo::deviceScreen() {
    constexpr int width = 1206;
    constexpr int height = 2622;
    QImage screen(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (screen.isNull()) {
        return {};
    }
    screen.setColorSpace(QColorSpace(QColorSpace::SRgb));
    QPainter painter(&screen);
    // Drawn in y-up coordinates from the bottom-left corner.
    painter.translate(0, height);
    painter.scale(1, -1);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient gradient(QPointF(0, height), QPointF(width, 0));
    gradient.setColorAt(0, rgb(0.98, 0.96, 0.93));
    gradient.setColorAt(1, rgb(0.86, 0.9, 0.98));
    painter.fillRect(QRectF(0, 0, width, height), gradient);
    const auto rounded = [&](double x, double y, double w, double h, double radius, QColor color) {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        path.addRoundedRect(QRectF(x, y, w, h), radius, radius);
        painter.fillPath(path, color);
    };
    rounded(72, 2250, 620, 110, 20, rgb(0.2, 0.2, 0.24));
    rounded(60, 1980, 1086, 200, 36, rgb(0.99, 0.99, 1));
    rounded(100, 2030, 100, 100, 24, rgb(0.55, 0.55, 0.59));
    rounded(240, 2090, 700, 40, 12, rgb(0.3, 0.3, 0.34));
    rounded(240, 2030, 520, 34, 12, rgb(0.6, 0.6, 0.64));
    for (const double y : {1720, 1470, 1220, 970, 720}) {
        rounded(60, y, 1086, 210, 36, rgb(0.95, 0.95, 0.99));
    }
    rounded(0, 0, 1206, 250, 0, rgb(0.97, 0.97, 1));
    for (const double x : {130, 400, 670, 940}) {
        rounded(x, 90, 90, 90, 45, rgb(0.6, 0.6, 0.64));
    }
    painter.end();
    return screen;
}

ShotPackage ShotDemo::deviceDocument(const std::filesystem::path& path, const ShotPreferences& prefs,
                                     const std::optional<DeviceCatalog>& catalog,
                                     const ShotBackgroundDefaults::WallpaperSource& wallpaper) {
    const QImage screen = deviceScreen();
    if (screen.isNull()) {
        throw ShotPackageError(ShotPackageError::Case::imageNotDecodable);
    }
    ShotPackage package = DeviceShotDocument::create(path, screen, prefs, catalog, wallpaper);
    auto& objects = package.document.objects;
    objects.push_back(ShotObject::arrow({-330, 520}, {-150, 330}, demoRed, 7, ArrowStyle::standard, false));
    objects.push_back(ShotObject::makeText("New message", {-360, 600}, demoRed, TextStyle::standard, 28, 260));
    objects.push_back(ShotObject::arrow({330, -480}, {120, -380}, demoBlue, 7, ArrowStyle::curved, false));
    objects.push_back(ShotObject::makeText("Tab bar", {220, -500}, demoBlue, TextStyle::roundedBox, 24, 160));
    objects.push_back(ShotObject::redact({20, 660}, {382, 727}));
    package.write();
    return package;
}

}  // namespace tavrin
