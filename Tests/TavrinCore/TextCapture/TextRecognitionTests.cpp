#include <gtest/gtest.h>

#include <set>

#include <QFont>
#include <QPainter>

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include "TavrinCore/Scanning/TextReader.h"
#include "TavrinCore/TextCapture/TextRecognition.h"

namespace tavrin {
namespace {

// A reader that answers fixed lines and counts its calls.
class FixedReader final : public TextReader {
public:
    explicit FixedReader(std::vector<TextLine> lines) : lines_(std::move(lines)) {}
    std::vector<TextLine> read(const QImage&) const override {
        ++calls;
        return lines_;
    }
    mutable int calls = 0;

private:
    std::vector<TextLine> lines_;
};

TextLine line(std::string text, double height = 20) {
    return TextLine{std::move(text), Rect(0, 0, 100, height), std::nullopt};
}

QImage white(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// A QR code of the message, 6 pixels a module, with a quiet zone.
QImage qrCode(const std::string& message) {
    cv::Mat modules;
    cv::QRCodeEncoder::create()->encode(message, modules);
    cv::Mat large;
    cv::resize(modules, large, cv::Size(), 6, 6, cv::INTER_NEAREST);
    cv::copyMakeBorder(large, large, 30, 30, 30, 30, cv::BORDER_CONSTANT, cv::Scalar(255));
    return QImage(large.data, large.cols, large.rows, int(large.step), QImage::Format_Grayscale8).copy();
}

TEST(TextRecognition, QRCodesComeBeforeTextOneMessageALine) {
    const QImage first = qrCode("https://example.com/one");
    const QImage second = qrCode("second message");
    QImage picture = white(first.width() + second.width() + 40, std::max(first.height(), second.height()) + 200);
    {
        QPainter painter(&picture);
        painter.drawImage(0, 0, first);
        painter.drawImage(first.width() + 40, 0, second);
        painter.setFont(QFont("DejaVu Sans", 24));
        painter.drawText(20, picture.height() - 60, "Printed words");
    }
    const FixedReader reader({line("Printed words")});
    const auto found = TextRecognition::recognize(picture, 1, {reader, &reader});
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->kind, RecognizedContent::Kind::qrCode);
    const auto split = QString::fromStdString(found->string).split('\n');
    EXPECT_EQ(std::set<QString>(split.begin(), split.end()),
              (std::set<QString>{"https://example.com/one", "second message"}));
    EXPECT_EQ(reader.calls, 0) << "the text is not read";
}

TEST(TextRecognition, TheFastPassRunsOnlyWhenTheAccurateOneFindsNothing) {
    const QImage picture = white(200, 100);
    const FixedReader blank({line("   ")});
    const FixedReader fast({line("found  it")});
    EXPECT_EQ(TextRecognition::recognize(picture, 1, {blank, &fast}), RecognizedContent::text("found it"));
    EXPECT_EQ(fast.calls, 1);
    const FixedReader accurate({line("first"), line("second")});
    EXPECT_EQ(TextRecognition::recognize(picture, 1, {accurate, &fast}), RecognizedContent::text("first\nsecond"));
    EXPECT_EQ(fast.calls, 1);
    EXPECT_EQ(TextRecognition::recognize(picture, 1, {blank, &blank}), std::nullopt);

    // Too small to read: no reader runs.
    const FixedReader counting({line("x")});
    EXPECT_EQ(TextRecognition::recognize(white(3, 100), 1, {counting, &counting}), std::nullopt);
    EXPECT_EQ(counting.calls, 0);
}

TEST(TextRecognition, WordsBelowSixPointsAreLeftOut) {
    // At 2× a word must stand 12 pixels.
    TextLine mixed{"big tiny", Rect(0, 0, 80, 14), std::vector<Rect>{}};
    for (int i = 0; i < 8; ++i) {
        mixed.charBoxes->push_back(Rect(i * 10, 0, 10, i < 4 ? 14 : 8));
    }
    const FixedReader reader({mixed, line("low", 10)});
    EXPECT_EQ(TextRecognition::recognizeText(white(100, 100), reader, 2), "big");
}

TEST(TextRecognition, TesseractReadsUIText) {
    QImage picture = white(520, 90);
    {
        QPainter painter(&picture);
        painter.setPen(Qt::black);
        painter.setFont(QFont("DejaVu Sans", 26));
        painter.drawText(QRect(10, 10, 500, 70), Qt::AlignVCenter, "Invoice 2048 due Friday");
    }
    const auto found = TextRecognition::recognize(picture, 1);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, RecognizedContent::text("Invoice 2048 due Friday"));
}

TEST(TextRecognition, CleanUpLimitsAndPreview) {
    EXPECT_EQ(TextRecognition::joined({"a\uFF0Cb", "c\uFF08d\uFF09e", "x   y", "\uFF02q\uFF02 \uFF0450\uFF05\uFF01"}),
              "a, b\nc (d) e\nx  y\n\"q\" $50%! ");
    EXPECT_FALSE(TextRecognition::isTooLarge(6000, 3000));
    EXPECT_TRUE(TextRecognition::isTooLarge(6001, 10));
    EXPECT_TRUE(TextRecognition::isTooLarge(10, 3001));
    EXPECT_FLOAT_EQ(TextRecognition::minimumTextHeight(2, 1200), 0.01f);
    EXPECT_FLOAT_EQ(TextRecognition::minimumTextHeight(1, 0), 6.0f);
    const std::string exact(120, 'a');
    EXPECT_EQ(TextRecognition::preview(exact), exact);
    EXPECT_EQ(TextRecognition::preview(std::string(121, 'b')), std::string(107, 'b') + "...");
    EXPECT_EQ(TextRecognition::preview("one\ntwo"), "one two");
}

}  // namespace
}  // namespace tavrin
