#include "TavrinCore/Assets/BrandFont.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>
#include <system_error>

#include "TavrinCore/Platform/BundledResources.h"
#include "TavrinCore/Platform/FolderListing.h"

namespace tavrin::BrandFont {

bool registerFonts(const std::filesystem::path& folder) {
    bool found = false;
    for (const auto& name : FolderListing::names(folder)) {
        const std::filesystem::path file = folder / name;
        std::string extension = file.extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (extension != ".ttf" && extension != ".otf") {
            continue;
        }
        found = true;
        registerFile(file);
    }
    return found;
}

std::optional<std::string> registerFile(const std::filesystem::path& file) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return std::nullopt;
    }
    const int id = QFontDatabase::addApplicationFont(QString::fromStdString(file.string()));
    const auto families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        return std::nullopt;
    }
    QFont::insertSubstitution(QString::fromStdString(file.stem().string()), families.front());
    return families.front().toStdString();
}

std::optional<std::string> display() {
    static const bool registered = [] {
        const auto folder = BundledResources::directory("Fonts");
        return folder && registerFonts(*folder);
    }();
    return registered ? std::optional<std::string>("SpaceGrotesk-Bold") : std::nullopt;
}

}  // namespace tavrin::BrandFont
