// Draws Tavrin's own device frames, wallpapers and cursor sets into a resources folder:
//   tavrin-artwork <Resources> [--openings <file>]
// --openings also writes the screen opening of every device frame, for the tests that measure them.
//   tavrin-artwork --contact-sheets <Resources> <folder>
// writes a picture per group of the artwork into the folder, for a person to look over.

#include <QGuiApplication>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "ContactSheets.h"
#include "CursorSetArtwork.h"
#include "DeviceArtwork.h"
#include "TavrinCore/Platform/AtomicFile.h"
#include "WallpaperArtwork.h"

namespace fs = std::filesystem;
using namespace tavrin;
using namespace tavrin::artwork;

namespace {

void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    AtomicFile::write(file, text);
}

void writeImage(const QImage& image, const fs::path& file, const char* format, int quality) {
    fs::create_directories(file.parent_path());
    QImageWriter writer(QString::fromStdString(file.string()), format);
    writer.setQuality(quality);
    if (!writer.write(image)) {
        throw std::runtime_error("cannot write " + file.string() + ": " + writer.errorString().toStdString());
    }
}

void removeFiles(const fs::path& folder, const std::string& extension) {
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        if (entry.is_regular_file() && entry.path().extension() == extension) {
            fs::remove(entry.path());
        }
    }
}

void wallpapers(const fs::path& folder) {
    removeFiles(folder, ".jpg");
    std::string groups;
    for (const auto& group : wallpaperGroups()) {
        groups += group.toStdString() + "\n";
        std::string order;
        for (const auto& design : wallpaperDesigns()) {
            if (design.group == group) {
                order += design.file.toStdString() + "\n";
                writeImage(dithered(design.draw(3840, 2160)), folder / group.toStdString() / design.file.toStdString(),
                           "jpeg", 97);
            }
        }
        writeText(folder / group.toStdString() / "order.txt", order);
    }
    writeText(folder / "order.txt", groups);
}

void devices(const fs::path& folder, const std::optional<fs::path>& openingsFile) {
    removeFiles(folder, ".png");
    QJsonArray catalogue;
    QJsonObject openings;
    for (const auto& design : deviceDesigns()) {
        QJsonArray colours;
        for (const auto& colour : design.colours) {
            colours.append(colour.name);
            const auto drawing = drawDevice(design, colour);
            const QString key = design.name + " " + colour.name;
            writeImage(drawing.image, folder / (key.toStdString() + ".png"), "png", 0);
            openings[key] =
                QJsonArray{drawing.opening.x(), drawing.opening.y(), drawing.opening.width(), drawing.opening.height()};
        }
        catalogue.append(QJsonObject{{"name", design.name},
                                     {"colors", colours},
                                     {"screenWidth", design.screenWidth},
                                     {"screenHeight", design.screenHeight}});
    }
    writeText(folder / "devices.json", QJsonDocument(catalogue).toJson(QJsonDocument::Indented).toStdString());
    if (openingsFile) {
        writeText(*openingsFile, QJsonDocument(openings).toJson(QJsonDocument::Indented).toStdString());
    }
}

void cursors(const fs::path& folder) {
    removeFiles(folder, ".svg");
    for (const auto& file : cursorFiles()) {
        writeText(folder / file.set.toStdString() / file.name.toStdString(), file.svg.toStdString());
    }
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s <Resources> [--openings <file>]\n       %s --contact-sheets <Resources> <folder>\n",
                     argv[0], argv[0]);
        return 2;
    }
    if (std::string(argv[1]) == "--contact-sheets") {
        if (argc != 4) {
            std::fprintf(stderr, "usage: %s --contact-sheets <Resources> <folder>\n", argv[0]);
            return 2;
        }
        try {
            writeContactSheets(argv[2], argv[3]);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }
        return 0;
    }
    const fs::path resources = argv[1];
    std::optional<fs::path> openings;
    if (argc >= 4 && std::string(argv[2]) == "--openings") {
        openings = argv[3];
    }
    try {
        wallpapers(resources / "Wallpapers");
        devices(resources / "Devices", openings);
        cursors(resources / "Cursors");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
