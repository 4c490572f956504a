#include <gtest/gtest.h>

#include "TavrinCore/DesignSystem/ControlStyle.h"
#include "TavrinCore/DesignSystem/SystemColors.h"
#include "TavrinCore/DesignSystem/Theme.h"

namespace tavrin {
namespace {

std::string hex(const QColor& color) { return color.name(QColor::HexArgb).toStdString(); }

TEST(Theme, FixedTokensAndDerivedAccents) {
    const std::pair<QColor, const char*> tokens[] = {
        {Theme::accent(), "#ffff5e1f"},     {Theme::canvas(), "#ff0f1012"},     {Theme::clip(), "#ff6e6e73"},
        {Theme::clipBottom(), "#ff262628"}, {Theme::clipRing(), "#ff7a7a80"},   {Theme::clipShade(), "#ff58585c"},
        {Theme::layout(), "#ff4f7f66"},     {Theme::layoutBottom(), "#ff1d2f26"}, {Theme::layoutRing(), "#ff578c70"},
        {Theme::layoutShade(), "#ff3f6652"}, {Theme::mask(), "#ff7656c4"},     {Theme::maskBottom(), "#ff1f1439"},
        {Theme::maskRing(), "#ff825fd8"},   {Theme::maskShade(), "#ff5e459d"},
        // 94 + 0.18 × 161 = 122.98 and 31 + 0.18 × 224 = 71.32.
        {Theme::accentLight(), "#ffff7b47"},
        // Hue 16.875°, saturation 0.878 × 1.185 clamped to 1, brightness 0.912: 232.6, 0.912 × 0.28125 × 255, 0.
        {Theme::accentDeep(), "#ffe94100"},
    };
    for (const auto& [color, expected] : tokens) {
        EXPECT_EQ(hex(color), expected);
    }
    // The zoom family is the accent family itself.
    EXPECT_EQ(Theme::zoom(), Theme::accent());
    EXPECT_EQ(Theme::zoomBorder(), Theme::accentLight());
    EXPECT_EQ(Theme::zoomShade(), Theme::accentDeep());
}

TEST(Theme, DynamicTokensAreWhiteOutsideTheDarkAppearance) {
    EXPECT_EQ(hex(Theme::tipBackground(Appearance::dark)), "#ff2c2c2e");
    EXPECT_EQ(hex(Theme::raisedSelection(Appearance::dark)), "#ff76767c");
    EXPECT_EQ(Theme::tipBackground(Appearance::light), QColor(Qt::white));
    EXPECT_EQ(Theme::raisedSelection(Appearance::light), QColor(Qt::white));
    EXPECT_FLOAT_EQ(Theme::annotateCanvas(Appearance::dark).alphaF(), 0.4f);
    EXPECT_EQ(Theme::windowSurface(Appearance::dark), SystemColors::windowBackground(Appearance::dark));
}

TEST(Theme, AdjustedKeepsHueAndOpacityAndClamps) {
    const QColor grey = Theme::adjusted(QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.3f), 2, 3);
    // No saturation to multiply; brightness 1.5 clamped to 1; opacity kept.
    EXPECT_EQ(grey.rgb(), QColor(Qt::white).rgb());
    EXPECT_NEAR(grey.alphaF(), 0.3, 1e-3);
    const QColor half = Theme::adjusted(QColor(200, 100, 0), 0.5, 0.5);
    EXPECT_NEAR(half.hsvHueF(), QColor(200, 100, 0).hsvHueF(), 1e-3);
    EXPECT_NEAR(half.hsvSaturationF(), 0.5, 1e-3);
    EXPECT_NEAR(half.valueF(), 200.0 / 255 / 2, 1e-3);
    EXPECT_FALSE(Theme::adjusted(QColor(), 1, 1).isValid());
}

TEST(SystemColors, LevelsWeakenAndOpaqueMaterialHidesWhatIsBehind) {
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        const ColorLevel levels[] = {ColorLevel::primary, ColorLevel::secondary, ColorLevel::tertiary,
                                     ColorLevel::quaternary};
        for (int i = 1; i < 4; ++i) {
            EXPECT_LT(SystemColors::label(appearance, levels[i]).alphaF(),
                      SystemColors::label(appearance, levels[i - 1]).alphaF());
            EXPECT_LT(SystemColors::fill(appearance, levels[i]).alphaF(),
                      SystemColors::fill(appearance, levels[i - 1]).alphaF());
        }
        for (const Material material : {Material::regular, Material::ultraThin, Material::sidebar}) {
            EXPECT_LT(SystemColors::material(appearance, material, false).alphaF(), 1);
            EXPECT_EQ(SystemColors::material(appearance, material, true).alphaF(), 1);
        }
        EXPECT_LT(SystemColors::material(appearance, Material::ultraThin, false).alphaF(),
                  SystemColors::material(appearance, Material::regular, false).alphaF());
    }
    EXPECT_EQ(SystemColors::label(Appearance::dark, ColorLevel::primary).lightness(), 255);
    EXPECT_EQ(SystemColors::label(Appearance::light, ColorLevel::primary).lightness(), 0);
}

TEST(ControlStyle, ButtonMetricsTable) {
    using CS = ControlStyle::ChipSize;
    using GS = ControlStyle::GlassActionSize;
    EXPECT_EQ(ControlStyle::chip(CS::regular), (ButtonMetrics{12, 6, 8, false, 0.4, 0.97, true}));
    EXPECT_EQ(ControlStyle::chip(CS::small), (ButtonMetrics{8, 3, 6, false, 0.4, 0.97, true}));
    EXPECT_EQ(ControlStyle::glassAction(GS::regular), (ButtonMetrics{18, 10, 12, false, 0.5, 0.97, false}));
    const ButtonMetrics compact = ControlStyle::glassAction(GS::compact);
    EXPECT_TRUE(compact.capsule);
    EXPECT_EQ(compact.horizontalPadding, 14);
    EXPECT_EQ(compact.verticalPadding, 6);
}

TEST(ControlStyle, FillsByStateFirstMatchingRowWins) {
    struct Case {
        ControlState state;
        ColorLevel resting;
        double prominent;
    };
    const Case cases[] = {
        {{true, false, true}, ColorLevel::primary, 0.8},
        {{true, true, true}, ColorLevel::primary, 0.8},  // pressed wins over hovered
        {{false, true, true}, ColorLevel::secondary, 0.92},
        {{false, true, false}, ColorLevel::tertiary, 1},  // disabled under the pointer keeps its resting fill
        {{false, false, true}, ColorLevel::tertiary, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ControlStyle::restingFill(c.state), c.resting);
        EXPECT_EQ(ControlStyle::prominentOpacity(c.state), c.prominent);
        for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
            EXPECT_EQ(ControlStyle::chipFill(c.state, false, appearance), SystemColors::fill(appearance, c.resting));
            QColor accent = Theme::accent();
            accent.setAlphaF(float(c.prominent));
            EXPECT_EQ(ControlStyle::chipFill(c.state, true, appearance), accent);
            EXPECT_EQ(ControlStyle::optionFill(c.state, false, appearance), SystemColors::fill(appearance, c.resting));
        }
    }
    EXPECT_EQ(ControlStyle::chipText(true, Appearance::light), QColor(Qt::white));
    EXPECT_EQ(ControlStyle::chipText(false, Appearance::light), QColor(Qt::black));
    EXPECT_EQ(ControlStyle::chipText(false, Appearance::dark), QColor(Qt::white));
}

TEST(ControlStyle, SelectedInkIsInvertedByAppearance) {
    const ControlState pressed{true, false, true};
    EXPECT_EQ(ControlStyle::optionFill({}, true, Appearance::light), QColor(Qt::black));
    EXPECT_EQ(ControlStyle::optionFill({}, true, Appearance::dark), QColor(Qt::white));
    EXPECT_FLOAT_EQ(ControlStyle::optionFill(pressed, true, Appearance::dark).alphaF(), 0.8f);
    EXPECT_EQ(ControlStyle::optionForeground(true, Appearance::light), QColor(Qt::white));
    EXPECT_EQ(ControlStyle::optionForeground(false, Appearance::light), QColor(Qt::black));
    EXPECT_EQ(ControlStyle::optionForeground(true, Appearance::dark), QColor(Qt::black));
    EXPECT_EQ(ControlStyle::segmentLabel(true, true, Appearance::dark), QColor(Qt::black));
    EXPECT_EQ(ControlStyle::segmentLabel(false, true, Appearance::dark),
              SystemColors::label(Appearance::dark, ColorLevel::primary));
    EXPECT_EQ(ControlStyle::segmentLabel(false, false, Appearance::dark),
              SystemColors::label(Appearance::dark, ColorLevel::secondary));
    EXPECT_EQ(hex(ControlStyle::tileSelection(false, Appearance::light)), "#ff3d3d3d");  // white level 0.24
    EXPECT_EQ(hex(ControlStyle::tileSelection(true, Appearance::dark)), "#d9ffffff");    // 85 %
}

}  // namespace
}  // namespace tavrin
