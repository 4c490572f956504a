#include <QImageReader>
#include <gtest/gtest.h>

#include "CompositorTestSupport.h"
#include "Support/GoldenFile.h"
#include "Support/RenderFixtures.h"
#include "TavrinCore/Model/OutputConfig.h"
#include "TavrinCore/Render/BackgroundPicture.h"
#include "TavrinCore/Render/Mesh/MeshIntensity.h"

namespace tavrin {
namespace {

// Whole frames of background, shadow and screen at 320 × 180, held against pictures a person has looked at.
// TAVRIN_UPDATE_GOLDENS=1 writes the pictures anew, and fails.
class GoldenFrames : public ::testing::Test, public testing::CompositorFixture {
protected:
    void expectGolden(const char* name, const StylesConfig& styles, const FrameState& state) {
        OutputConfig output;
        output.aspectRatio = "16:9";
        const FrameLayout layout = FrameLayout::make({1920, 1080}, output, 180);
        const GPUImage screen = renderer->upload(testing::testPicture(192, 108).convertToFormat(QImage::Format_RGB32));
        const auto picture = BackgroundPicture::resolve(styles.background, std::nullopt, *assets);
        const GPUImage frame = testing::composeSampleFrame(*compositor, styles, layout, screen, state, picture);
        const QImage drawn = renderer->readImage(frame, Rect(0, 0, 320, 180));
        const std::string path = std::string(TAVRIN_SOURCE_DIR) + "/Tests/TavrinCore/Render/Golden/" + name + ".png";
        if (testing::GoldenFile::updating()) {
            testing::GoldenFile::write(path, drawn);
            return;
        }
        const QImage golden = QImageReader(QString::fromStdString(path)).read();
        ASSERT_FALSE(golden.isNull()) << path << " is missing; make it with TAVRIN_UPDATE_GOLDENS=1 and look at it";
        // Other drivers round a little differently.
        const auto difference = testing::compareImages(drawn, golden);
        EXPECT_LE(difference.maximum, 3) << name << ": " << difference.describe();
    }
    FrameState state{0, {}, std::nullopt, false};
};

TEST_F(GoldenFrames, GradientWithDirectionalShadow) {
    StylesConfig styles;
    styles.background.type = "gradient";
    styles.shadow = {0.5, 25, 45, 20, true};
    expectGolden("gradient-directional", styles, state);
}

TEST_F(GoldenFrames, BlurredWallpaperWithFlatShadow) {
    StylesConfig styles;
    styles.background.type = "system";
    styles.background.systemName = "Test/stripes.png";
    styles.background.blur = 12;
    styles.shadow = {0.6, 25, 45, 20, false};
    expectGolden("wallpaper-flat", styles, state);
}

TEST_F(GoldenFrames, MeshWithLegacyShadow) {
    StylesConfig styles;
    styles.background.type = "mesh";
    styles.shadow = {0.3, 25, 45, 20, true};
    state.legacyStyle = true;
    state.mesh = FrameState::Mesh{MeshIntensity::apply(MeshPalette::fallback(), 0.75), 1.3};
    expectGolden("mesh-legacy", styles, state);
}

}  // namespace
}  // namespace tavrin
