#include "RecordingEnvironment.h"

#include <QImageReader>

#include "Support/GoldenFile.h"

namespace tavrin::testing {

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new RecordingEnvironment);

}  // namespace

void expectMatchesGolden(const QImage& picture, const std::string& name) {
    const std::string path = std::string(TAVRIN_SOURCE_DIR) + "/Tests/Tavrin/Recording/Golden/" + name + ".png";
    const QImage drawn = picture.convertToFormat(QImage::Format_ARGB32);
    if (GoldenFile::updating()) {
        GoldenFile::write(path, drawn);
        return;
    }
    const QImage golden = QImageReader(QString::fromStdString(path)).read().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(golden.isNull()) << path << " is missing; make it with TAVRIN_UPDATE_GOLDENS=1 and look at it";
    ASSERT_EQ(drawn.size(), golden.size()) << name;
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

}  // namespace tavrin::testing
