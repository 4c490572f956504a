#include <QApplication>
#include <QDir>

#include <cstdio>
#include <string>

#include "Tavrin/DesignSystem/KitGallery.h"
#include "Tavrin/DesignSystem/KitStyle.h"

// tavrin-gallery <folder> [light|dark] [scale]: draws every control of the UI kit in its states into PNG files.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tavrin-gallery <folder> [light|dark] [scale]\n");
        return 2;
    }
    QApplication application(argc, argv);
    const bool light = argc > 2 && std::string(argv[2]) == "light";
    const double scale = argc > 3 ? std::max(1.0, std::atof(argv[3])) : 2.0;
    tavrin::KitStyle::install(application, light ? tavrin::Appearance::light : tavrin::Appearance::dark);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "error: cannot make the folder %s\n", argv[1]);
        return 1;
    }
    for (const auto& sheet : tavrin::KitGallery::render(scale)) {
        const QString path = folder.filePath(sheet.name + QStringLiteral(".png"));
        if (!sheet.image.save(path)) {
            std::fprintf(stderr, "error: cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
