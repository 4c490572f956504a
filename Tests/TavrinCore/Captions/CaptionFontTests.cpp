#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>

#include "TavrinCore/Captions/CaptionFont.h"
#include "TavrinCore/Captions/CaptionTextMeasure.h"
#include "TavrinCore/Platform/BundledResources.h"

namespace tavrin {
namespace {

QString familyOf(const QFont& font) { return QFontInfo(font).family(); }

TEST(CaptionFont, ReadsAndWritesTheSettings) {
    struct Case {
        const char* font;
        const char* design;
        CaptionFont expected;
    };
    const Case cases[] = {
        {"sans-serif", "rounded", CaptionFont::rounded}, {"sans-serif", "default", CaptionFont::sansSerif},
        {"default", "default", CaptionFont::sansSerif},  {"default", "rounded", CaptionFont::rounded},
        {"mono", "rounded", CaptionFont::mono},          {"serif", "default", CaptionFont::serif},
        {"rounded", "default", CaptionFont::rounded},    {"sans-serif", "Rounded", CaptionFont::sansSerif},
    };
    for (const Case& c : cases) {
        CaptionsConfig config;
        config.font = c.font;
        config.fontDesign = c.design;
        EXPECT_EQ(CaptionFont::fromConfig(config), c.expected) << c.font << " " << c.design;
    }
    const std::pair<CaptionFont, std::pair<const char*, const char*>> written[] = {
        {CaptionFont::sansSerif, {"sans-serif", "default"}},
        {CaptionFont::rounded, {"sans-serif", "rounded"}},
        {CaptionFont::serif, {"serif", "default"}},
        {CaptionFont::mono, {"mono", "default"}},
    };
    for (const auto& [font, texts] : written) {
        CaptionsConfig config;
        config.font = "x";
        config.fontDesign = "y";
        config.sizeRatio = 0.2;
        font.applyTo(config);
        EXPECT_EQ(config.font, texts.first);
        EXPECT_EQ(config.fontDesign, texts.second);
        EXPECT_EQ(config.sizeRatio, 0.2);
        EXPECT_EQ(CaptionFont::fromConfig(config), font);
        EXPECT_EQ(CaptionFont::fromRawValue(font.rawValue()), font);
    }
    EXPECT_EQ(CaptionFont::fromRawValue("default"), std::nullopt);
}

TEST(CaptionFont, TakesTheFontFilesOrFallsBackToTheSystemDesigns) {
    const auto resources = BundledResources::directory("Fonts");
    ASSERT_TRUE(resources);
    CaptionFont::Loader bundled(*resources);
    EXPECT_EQ(familyOf(CaptionFont(CaptionFont::serif).font(40, CaptionTextWeight::regular, bundled)),
              bundled.family("InstrumentSerif-Regular.ttf").value_or("none"));
    EXPECT_EQ(familyOf(CaptionFont(CaptionFont::mono).font(40, CaptionTextWeight::regular, bundled)), "Geist Mono");

    CaptionFont::Loader missing(std::nullopt);
    const QString serif = familyOf(CaptionFont(CaptionFont::serif).font(40, CaptionTextWeight::bold, missing));
    const QString mono = familyOf(CaptionFont(CaptionFont::mono).font(40, CaptionTextWeight::bold, missing));
    QFont genericSerif("serif");
    genericSerif.setStyleHint(QFont::Serif);
    QFont genericMono("monospace");
    genericMono.setStyleHint(QFont::Monospace);
    EXPECT_EQ(serif, familyOf(genericSerif));
    EXPECT_EQ(mono, familyOf(genericMono));
    CaptionFont(CaptionFont::serif).font(20, CaptionTextWeight::regular, missing);
    CaptionFont(CaptionFont::mono).font(20, CaptionTextWeight::regular, missing);
    EXPECT_EQ(missing.lookups(), 2) << "each missing file is looked for once";

    EXPECT_EQ(familyOf(CaptionFont(CaptionFont::sansSerif).font(40, CaptionTextWeight::regular)), "Inter");
    EXPECT_EQ(familyOf(CaptionFont(CaptionFont::rounded).font(40, CaptionTextWeight::regular)), "Comfortaa");
}

TEST(CaptionFont, UsesTheWeightOnlyWhereTheFamilyHasWeights) {
    const auto width = [](CaptionFont font, CaptionTextWeight weight) {
        return CaptionTextMeasure(font.font(60, weight), 0, 0).size("Captions are great").width;
    };
    for (const CaptionFont font : {CaptionFont::serif, CaptionFont::mono}) {
        EXPECT_EQ(width(font, CaptionTextWeight::regular), width(font, CaptionTextWeight::bold)) << font.rawValue();
        EXPECT_EQ(width(font, CaptionTextWeight::regular), width(font, CaptionTextWeight::semibold)) << font.rawValue();
    }
    EXPECT_LT(width(CaptionFont::sansSerif, CaptionTextWeight::regular),
              width(CaptionFont::sansSerif, CaptionTextWeight::bold));
}

TEST(CaptionTextMeasure, MeasuresInFractionalPixelsWithMarginAndSpacing) {
    const QFont font = CaptionFont(CaptionFont::sansSerif).font(54, CaptionTextWeight::regular);
    const CaptionTextMeasure plain(font, 2, 0);
    const QFontMetricsF metrics(font);
    EXPECT_NEAR(metrics.ascent() + metrics.descent(), 54 * 1.21, 54 * 0.1) << "pixels, not points of another dpi";
    EXPECT_EQ(plain.size(""), (Size{4, metrics.ascent() + metrics.descent() + 4}));
    EXPECT_EQ(plain.size("Hello").height, plain.size("").height) << "the height does not depend on the text";
    EXPECT_GT(plain.size(" ").width, 4) << "a space has its advance";

    const double at54 = plain.size("Hello").width - 4;
    const double at108 = CaptionTextMeasure(CaptionFont(CaptionFont::sansSerif).font(108, CaptionTextWeight::regular), 2, 0)
                             .size("Hello")
                             .width -
                         4;
    EXPECT_NEAR(at108 / at54, 2, 0.01) << "no hinting: widths scale with the size";
    const double at54_1 =
        CaptionTextMeasure(CaptionFont(CaptionFont::sansSerif).font(54.1, CaptionTextWeight::regular), 2, 0).size("Hello").width - 4;
    EXPECT_NEAR(at54_1 / at54, 54.1 / 54, 0.002);

    const CaptionTextMeasure spaced(font, 2, 3);
    EXPECT_NEAR(spaced.size("Hello").width - plain.size("Hello").width, 5 * 3, 0.01) << "kern after every character";
    EXPECT_GT(plain.inkAscent(), metrics.capHeight()) << "the accents above capitals";
    EXPECT_LE(plain.inkAscent(), metrics.ascent() * 1.2);
}

}  // namespace
}  // namespace tavrin
