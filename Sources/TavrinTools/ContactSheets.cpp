#include "ContactSheets.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <stdexcept>

#include "TavrinCore/Assets/BundledIcon.h"
#include "TavrinCore/Assets/SVGImage.h"
#include "TavrinCore/Platform/FileBytes.h"

namespace tavrin::artwork {

namespace fs = std::filesystem;

namespace {

constexpr int kLabel = 22;
constexpr int kGap = 16;

QString text(const fs::path& path) {
    return QString::fromStdString(path.string());
}

QImage readImage(const fs::path& file) {
    QImageReader reader(text(file));
    reader.setAllocationLimit(1024);
    QImage image = reader.read();
    if (image.isNull()) {
        throw std::runtime_error("cannot read " + file.string() + ": " + reader.errorString().toStdString());
    }
    return image;
}

void save(const QImage& sheet, const fs::path& file) {
    if (!sheet.save(text(file), "png")) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

// Lays out labelled cells in rows of at most `width` pixels.
class Sheet {
public:
    Sheet(int width, QColor background) : width_(width), background_(background) {}

    void add(const QString& label, const QImage& picture, QColor ink = QColor("#e8e8ea")) {
        cells_.push_back({label, picture, ink});
    }

    QImage draw() const {
        struct Placed {
            int x, y;
        };
        std::vector<Placed> places;
        int x = kGap, y = kGap, rowHeight = 0;
        for (const auto& cell : cells_) {
            const int w = std::max(cell.picture.width(), 120);
            if (x + w + kGap > width_ && x > kGap) {
                x = kGap;
                y += rowHeight + kLabel + kGap;
                rowHeight = 0;
            }
            places.push_back({x, y});
            x += w + kGap;
            rowHeight = std::max(rowHeight, cell.picture.height());
        }
        QImage sheet(width_, y + rowHeight + kLabel + kGap, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(background_);
        QPainter painter(&sheet);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QFont font("Inter");
        font.setPixelSize(13);
        painter.setFont(font);
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            const auto& cell = cells_[i];
            painter.drawImage(places[i].x, places[i].y, cell.picture);
            painter.setPen(cell.ink);
            painter.drawText(QRect(places[i].x, places[i].y + cell.picture.height() + 3, 400, kLabel - 4),
                             Qt::AlignLeft | Qt::AlignTop, cell.label);
        }
        return sheet;
    }

private:
    struct Cell {
        QString label;
        QImage picture;
        QColor ink;
    };
    int width_;
    QColor background_;
    std::vector<Cell> cells_;
};

std::vector<fs::path> filesIn(const fs::path& folder, const QString& pattern) {
    std::vector<fs::path> files;
    QDirIterator it(text(folder), {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files.push_back(it.next().toStdString());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void devices(const fs::path& resources, const fs::path& output) {
    Sheet sheet(2400, QColor("#6b6e75"));
    for (const auto& file : filesIn(resources / "Devices", "*.png")) {
        const QImage picture = readImage(file);
        sheet.add(QString::fromStdString(file.stem().string()), picture.scaledToHeight(420, Qt::SmoothTransformation));
    }
    // Corners and buttons at their own size.
    for (const auto& name : {"Phone Sand", "Laptop Silver", "Display Graphite"}) {
        const QImage picture = readImage(resources / "Devices" / (std::string(name) + ".png"));
        sheet.add(QString(name) + " (corner, 1:1)", picture.copy(0, 0, 700, 520));
    }
    save(sheet.draw(), output / "devices.png");
}

// The picture's differences from its mean colour made `gain` times larger, so that quantisation steps show.
QImage stretched(const QImage& picture, int gain) {
    QImage out = picture.convertToFormat(QImage::Format_RGB32);
    double sum[3] = {0, 0, 0};
    const double count = double(out.width()) * out.height();
    for (int y = 0; y < out.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(out.constScanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            sum[0] += qRed(row[x]);
            sum[1] += qGreen(row[x]);
            sum[2] += qBlue(row[x]);
        }
    }
    const auto level = [&](int value, int channel) {
        return std::clamp(static_cast<int>(128 + (value - sum[channel] / count) * gain), 0, 255);
    };
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            row[x] = qRgb(level(qRed(row[x]), 0), level(qGreen(row[x]), 1), level(qBlue(row[x]), 2));
        }
    }
    return out;
}

void wallpapers(const fs::path& resources, const fs::path& output) {
    Sheet sheet(1800, QColor("#202124"));
    for (const auto& file : filesIn(resources / "Wallpapers", "*.jpg")) {
        const QImage picture = readImage(file);
        const QString name = QString::fromStdString(fs::relative(file, resources / "Wallpapers").string());
        sheet.add(name + QStringLiteral(" (%1×%2)").arg(picture.width()).arg(picture.height()),
                  picture.scaled(560, 315, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        const QImage crop = picture.copy(picture.width() / 2 - 280, picture.height() / 2, 560, 315);
        sheet.add(name + " (1:1 crop)", crop);
        sheet.add(name + " (crop, contrast ×12: bands show as steps)", stretched(crop, 12));
    }
    save(sheet.draw(), output / "wallpapers.png");
}

void icons(const fs::path& output) {
    const QPalette original = QGuiApplication::palette();
    const struct {
        const char* name;
        QColor panel, ink;
    } themes[] = {{"dark", QColor("#1e1e20"), QColor("#f2f2f4")}, {"light", QColor("#f4f4f6"), QColor("#1d1d1f")}};
    Sheet sheet(1400, QColor("#808286"));
    for (const auto& theme : themes) {
        QPalette palette = original;
        palette.setColor(QPalette::WindowText, theme.ink);
        QGuiApplication::setPalette(palette);
        for (const auto icon : BundledIcon::allCases()) {
            const auto image = icon.image();
            if (!image) {
                throw std::runtime_error("icon " + std::string(icon.rawValue()) + " does not load");
            }
            QImage cell(120, 72, QImage::Format_ARGB32_Premultiplied);
            cell.fill(theme.panel);
            QPainter painter(&cell);
            painter.drawPixmap(12, 24, image->pixmap(QSize(24, 24)));
            painter.drawPixmap(56, 12, image->pixmap(QSize(48, 48)));
            painter.end();
            sheet.add(QString::fromUtf8(icon.rawValue().data(), int(icon.rawValue().size())) + " " + theme.name, cell);
        }
    }
    QGuiApplication::setPalette(original);
    save(sheet.draw(), output / "icons.png");
}

void cursors(const fs::path& resources, const fs::path& output) {
    Sheet sheet(2400, QColor("#808286"));
    for (const auto& file : filesIn(resources / "Cursors", "*.svg")) {
        const auto bytes = FileBytes::read(file);
        const auto svg = bytes ? SVGImage::load(*bytes) : std::nullopt;
        if (!svg) {
            throw std::runtime_error("cannot read " + file.string());
        }
        const int w = static_cast<int>(svg->size().width);
        const int h = static_cast<int>(svg->size().height);
        QImage cell(w * 5 + 24, h * 4 * 2 + 12, QImage::Format_ARGB32_Premultiplied);
        cell.fill(Qt::transparent);
        QPainter painter(&cell);
        const QColor backgrounds[] = {QColor("#ffffff"), QColor("#1c1c1e")};
        for (int row = 0; row < 2; ++row) {
            const int top = row * (h * 4 + 12);
            painter.fillRect(QRect(0, top, cell.width(), h * 4), backgrounds[row]);
            if (const auto small = svg->render(w, h)) {
                painter.drawImage(4, top + 4, *small);
            }
            if (const auto large = svg->render(w * 4, h * 4)) {
                painter.drawImage(w + 16, top, *large);
            }
        }
        painter.end();
        const QString set = QString::fromStdString(file.parent_path().filename().string());
        QString name = QString::fromStdString(file.stem().string());
        name = name.left(name.indexOf("__"));
        sheet.add(set + "/" + name, cell, QColor("#111111"));
    }
    save(sheet.draw(), output / "cursors.png");
}

}  // namespace

void writeContactSheets(const fs::path& resources, const fs::path& output) {
    fs::create_directories(output);
    devices(resources, output);
    wallpapers(resources, output);
    icons(output);
    cursors(resources, output);
}

}  // namespace tavrin::artwork
