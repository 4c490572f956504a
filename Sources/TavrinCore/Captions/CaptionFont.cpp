#include "TavrinCore/Captions/CaptionFont.h"

#include <QFontDatabase>
#include <QImage>

#include <system_error>

#include "TavrinCore/Assets/BrandFont.h"
#include "TavrinCore/Platform/BundledResources.h"

namespace tavrin {

namespace {

// 72 dots per inch: qRound(2835 × 0.0254) = 72, so that a point is a pixel.
constexpr int dotsPerMeter72 = 2835;

constexpr const char* serifFileName = "InstrumentSerif-Regular.ttf";
constexpr const char* monoFileName = "GeistMono-Variable.ttf";

// The Debian families that stand in for the system's designs.
constexpr const char* interfaceFamily = "Inter";
constexpr const char* roundedFamily = "Comfortaa";

QFont::Weight qtWeight(CaptionTextWeight weight) {
    switch (weight) {
        case CaptionTextWeight::regular:
            return QFont::Normal;
        case CaptionTextWeight::semibold:
            return QFont::DemiBold;
        case CaptionTextWeight::bold:
            return QFont::Bold;
    }
    return QFont::Normal;
}

// The font bound to 72 dpi, without hinting, so that its metrics scale with the size.
QFont sized(QFont font, double size, CaptionTextWeight weight) {
    static const QImage device = captionImage(1, 1);
    font.setPointSizeF(size > 0 ? size : 0.001);
    font.setWeight(qtWeight(weight));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    font.setKerning(true);
    return QFont(font, &device);
}

QFont namedFamily(const QString& name, QFont::StyleHint hint) {
    QFont font(name);
    font.setStyleHint(hint);
    return font;
}

// A system design; when its family is missing, the generic serif family for the serif design and the
// monospaced one otherwise (the rounded design included).
QFont design(const char* name, QFont::StyleHint hint, double size, CaptionTextWeight weight) {
    if (name != nullptr && QFontDatabase::hasFamily(QString::fromLatin1(name))) {
        return sized(namedFamily(QString::fromLatin1(name), hint), size, weight);
    }
    if (hint == QFont::Serif) {
        return sized(namedFamily(QStringLiteral("serif"), QFont::Serif), size, weight);
    }
    return sized(namedFamily(QStringLiteral("monospace"), QFont::Monospace), size, weight);
}

}  // namespace

std::string_view captionTextWeightName(CaptionTextWeight weight) {
    switch (weight) {
        case CaptionTextWeight::regular:
            return "regular";
        case CaptionTextWeight::semibold:
            return "semibold";
        case CaptionTextWeight::bold:
            return "bold";
    }
    return "regular";
}

QImage captionImage(int width, int height) {
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(dotsPerMeter72);
    image.setDotsPerMeterY(dotsPerMeter72);
    image.fill(Qt::transparent);
    return image;
}

std::optional<CaptionFont> CaptionFont::fromRawValue(std::string_view text) {
    for (const Family family : allCases) {
        if (CaptionFont(family).rawValue() == text) {
            return CaptionFont(family);
        }
    }
    return std::nullopt;
}

CaptionFont CaptionFont::fromConfig(const CaptionsConfig& config) {
    if (config.font == "rounded") {
        return rounded;
    }
    if (config.font == "serif") {
        return serif;
    }
    if (config.font == "mono") {
        return mono;
    }
    return config.fontDesign == "rounded" ? rounded : sansSerif;
}

std::string_view CaptionFont::rawValue() const {
    switch (family_) {
        case sansSerif:
            return "sans-serif";
        case rounded:
            return "rounded";
        case serif:
            return "serif";
        case mono:
            return "mono";
    }
    return "sans-serif";
}

void CaptionFont::applyTo(CaptionsConfig& config) const {
    config.font = family_ == rounded ? "sans-serif" : std::string(rawValue());
    config.fontDesign = family_ == rounded ? "rounded" : "default";
}

QFont CaptionFont::font(double size, CaptionTextWeight weight) const {
    return font(size, weight, Loader::shared());
}

QFont CaptionFont::font(double size, CaptionTextWeight weight, Loader& loader) const {
    switch (family_) {
        case sansSerif:
            return design(interfaceFamily, QFont::SansSerif, size, weight);
        case rounded:
            return design(roundedFamily, QFont::SansSerif, size, weight);
        case serif:
            if (const auto name = loader.family(serifFileName)) {
                return sized(namedFamily(*name, QFont::Serif), size, CaptionTextWeight::regular);
            }
            return design(nullptr, QFont::Serif, size, CaptionTextWeight::regular);
        case mono:
            if (const auto name = loader.family(monoFileName)) {
                return sized(namedFamily(*name, QFont::Monospace), size, CaptionTextWeight::regular);
            }
            return design(nullptr, QFont::Monospace, size, CaptionTextWeight::regular);
    }
    return design(interfaceFamily, QFont::SansSerif, size, weight);
}

CaptionFont::Loader& CaptionFont::Loader::shared() {
    static Loader loader(BundledResources::directory("Fonts"));
    return loader;
}

std::optional<QString> CaptionFont::Loader::family(const std::string& fileName) {
    const std::lock_guard guard(lock_);
    auto found = families_.find(fileName);
    if (found == families_.end()) {
        ++lookups_;
        std::optional<QString> registered;
        std::error_code error;
        if (folder_ && std::filesystem::is_regular_file(*folder_ / fileName, error)) {
            if (const auto name = BrandFont::registerFile(*folder_ / fileName)) {
                registered = QString::fromStdString(*name);
            }
        }
        found = families_.emplace(fileName, std::move(registered)).first;
    }
    return found->second;
}

int CaptionFont::Loader::lookups() const {
    const std::lock_guard guard(lock_);
    return lookups_;
}

}  // namespace tavrin
