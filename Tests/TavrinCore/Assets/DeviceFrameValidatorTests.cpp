#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include "TavrinCore/Assets/DeviceFrameValidator.h"

namespace tavrin {
namespace {

using Issue = DeviceFrameValidator::Issue;

// 200×400, opaque bezel, opening (20, 20, 160, 360); the picture is passed to `touch` before encoding.
std::string frame(const std::function<void(QImage&)>& touch = {}) {
    QImage image(200, 400, QImage::Format_ARGB32);
    image.fill(QColor(30, 30, 30));
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(QRect(20, 20, 160, 360), Qt::transparent);
    painter.end();
    if (touch) {
        touch(image);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Pixels of one row, from x0 stepping by dx, given a partial alpha.
std::function<void(QImage&)> soften(int x0, int dx, int count, int alpha) {
    return [=](QImage& image) {
        for (int i = 0; i < count; ++i) {
            image.setPixelColor(x0 + i * dx, 200, QColor(30, 30, 30, alpha));
        }
    };
}

std::vector<std::string> messages(const std::vector<Issue>& issues) {
    std::vector<std::string> result;
    for (const auto& issue : issues) {
        result.push_back(issue.description());
    }
    return result;
}

TEST(DeviceFrameValidator, WarningsOfAMeasurablePicture) {
    const DeviceCatalog::Device fits{"Phone", std::nullopt, 80, 180};
    struct Case {
        const char* what;
        std::string png;
        DeviceCatalog::Device device;
        std::vector<std::string> issues;
    } cases[] = {
        {"clean", frame(), fits, {}},
        {"stretch of 0.33% passes", frame(), {"P", std::nullopt, 80, 180.6}, {}},
        {"stretch of 1.2% warns", frame(), {"P", std::nullopt, 80, 182.2},
         {"warning: f.png: opening is 160×360 px (aspect 0.4444) but the screen is 80×182.2 pt (0.4391); recordings "
          "will stretch 1.2%"}},
        {"six pixels per point passes", frame(), {"P", std::nullopt, 160.0 / 6, 60}, {}},
        {"seven pixels per point warns", frame(), {"P", std::nullopt, 160.0 / 7, 360.0 / 7},
         {"warning: f.png: artwork is 7.0 px per screen point; aim for 4 (2–6)"}},
        {"three soft inner pixels pass", frame(soften(19, -1, 3, 200)), fits, {}},
        {"four soft inner pixels warn", frame(soften(19, -1, 4, 200)), fits,
         {"warning: f.png: inner bezel edge is 4 px soft; over 3 px can leave a gap or halo around the recording"}},
        {"eight soft outer pixels pass", frame(soften(0, 1, 8, 100)), fits, {}},
        {"nine soft outer pixels warn", frame(soften(0, 1, 9, 100)), fits,
         {"warning: f.png: outer edge is 9 px of partial transparency; don't bake in a shadow (the renderer casts "
          "its own)"}},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(messages(DeviceFrameValidator::validate(item.png, "f.png", &item.device)), item.issues) << item.what;
    }
    EXPECT_TRUE(DeviceFrameValidator::validate(frame(), "f.png", nullptr).empty());
}

TEST(DeviceFrameValidator, FolderIssuesComeInOrder) {
    EXPECT_EQ(messages(DeviceFrameValidator::validate("/nonexistent/devices")),
              std::vector<std::string>{"error: devices.json: missing"});
}

}  // namespace
}  // namespace tavrin
