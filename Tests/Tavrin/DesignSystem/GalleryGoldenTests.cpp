#include <string>

#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "Support/GoldenFile.h"
#include "Tavrin/DesignSystem/KitGallery.h"

namespace tavrin {
namespace {

// Sheets of the kit's controls in their states, held against pictures a person has looked at.
// TAVRIN_UPDATE_GOLDENS=1 writes them anew and fails the run.
TEST(KitGallery, SheetsMatchTheirGoldens) {
    const auto sheets = KitGallery::render(1);
    ASSERT_EQ(sheets.size(), 12u);
    for (const auto& sheet : sheets) {
        EXPECT_FALSE(sheet.image.isNull()) << sheet.name.toStdString();
        EXPECT_GT(sheet.image.width(), 100);
    }
    for (const auto& sheet : sheets) {
        static const QStringList guarded = {QStringLiteral("buttons"), QStringLiteral("pickers"),
                                            QStringLiteral("tiles"),   QStringLiteral("sliders"),
                                            QStringLiteral("colors"),  QStringLiteral("helpers")};
        if (guarded.contains(sheet.name)) {
            testing::GoldenFile::expectLooselyMatches(sheet.image, std::string(TAVRIN_SOURCE_DIR) +
                                                                       "/Tests/Tavrin/DesignSystem/Golden/" +
                                                                       sheet.name.toStdString() + ".png");
        }
    }
}

}  // namespace
}  // namespace tavrin
