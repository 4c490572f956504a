#include <QImageReader>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "KitTestSupport.h"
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
    const bool update = [] {
        const char* value = std::getenv("TAVRIN_UPDATE_GOLDENS");
        return value != nullptr && std::string(value) == "1";
    }();
    for (const auto& sheet : sheets) {
        static const QStringList guarded = {QStringLiteral("buttons"), QStringLiteral("pickers"),
                                            QStringLiteral("tiles"),   QStringLiteral("sliders"),
                                            QStringLiteral("colors"),  QStringLiteral("helpers")};
        if (!guarded.contains(sheet.name)) {
            continue;
        }
        const std::string name = sheet.name.toStdString();
        const std::string path = std::string(TAVRIN_SOURCE_DIR) + "/Tests/Tavrin/DesignSystem/Golden/" + name + ".png";
        const QImage drawn = sheet.image.convertToFormat(QImage::Format_ARGB32);
        if (update) {
            ASSERT_TRUE(drawn.save(QString::fromStdString(path)));
            ADD_FAILURE() << "wrote " << path << ": look at it, then run again without TAVRIN_UPDATE_GOLDENS";
            continue;
        }
        const QImage golden = QImageReader(QString::fromStdString(path)).read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(golden.isNull()) << path << " is missing; make it with TAVRIN_UPDATE_GOLDENS=1 and look at it";
        ASSERT_EQ(drawn.size(), golden.size()) << name;
        // Antialiasing and text rendering may move a little; a changed control moves many pixels a lot.
        long differing = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(golden.constScanLine(y));
            for (int x = 0; x < drawn.width(); ++x) {
                const int d = std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                        std::abs(qBlue(a[x]) - qBlue(b[x])), std::abs(qAlpha(a[x]) - qAlpha(b[x]))});
                differing += d > 48 ? 1 : 0;
            }
        }
        EXPECT_LE(double(differing) / (drawn.width() * drawn.height()), 0.005)
            << name << ": " << differing << " pixels differ";
    }
}

}  // namespace
}  // namespace tavrin
