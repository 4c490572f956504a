#include "TavrinCore/TextCapture/TextRecognition.h"

#include <algorithm>
#include <exception>

#include <QString>
#include <QTextBoundaryFinder>

#include <ReadBarcode.h>

#include "TavrinCore/Scanning/TextReader.h"

namespace tavrin {

namespace {

constexpr int previewLimit = 120;
constexpr int previewKept = 107;

std::string trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t found = text.find(from); found != std::string::npos; found = text.find(from, start)) {
        result.append(text, start, found - start);
        result.append(to);
        start = found + from.size();
    }
    result.append(text, start, std::string::npos);
    text = std::move(result);
}

// The words of a line that stand at least the given height, by the boxes of their characters.
std::string tallEnoughWords(const TextLine& line, double minimumPixels) {
    const QString text = QString::fromStdString(line.text);
    if (!line.charBoxes) {
        return line.box.height() >= minimumPixels ? line.text : std::string();
    }
    // The boxes go with user-perceived characters.
    std::vector<QString> characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype start = 0, end = finder.toNextBoundary(); end != -1; start = end, end = finder.toNextBoundary()) {
        characters.push_back(text.mid(start, end - start));
    }
    const auto& boxes = *line.charBoxes;
    std::vector<std::string> words;
    QString word;
    double height = 0;
    const auto finish = [&] {
        if (!word.isEmpty() && height >= minimumPixels) {
            words.push_back(word.toStdString());
        }
        word.clear();
        height = 0;
    };
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (characters[i].trimmed().isEmpty()) {
            finish();
            continue;
        }
        word += characters[i];
        if (i < boxes.size()) {
            height = std::max(height, boxes[i].height());
        }
    }
    finish();
    std::string result;
    for (const auto& w : words) {
        result += (result.empty() ? "" : " ") + w;
    }
    return result;
}

}  // namespace

bool TextRecognition::isTooLarge(int width, int height) {
    return width > maximumWidth || height > maximumHeight;
}

float TextRecognition::minimumTextHeight(double retinaFactor, int imageHeight) {
    return static_cast<float>(retinaFactor * minimumTextPoints / std::max(1, imageHeight));
}

std::string TextRecognition::preview(std::string_view text) {
    QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(QChar('\n'), QChar(' '));
    line.replace(QChar('\r'), QChar(' '));
    std::vector<qsizetype> boundaries;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary()) {
        boundaries.push_back(at);
    }
    if (static_cast<int>(boundaries.size()) <= previewLimit) {
        return line.toStdString();
    }
    return line.left(boundaries[previewKept - 1]).toStdString() + "...";
}

std::string TextRecognition::joined(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += (i == 0 ? "" : "\n") + lines[i];
    }
    static const std::pair<std::string_view, std::string_view> replacements[] = {
        {"\uFF0C", ", "}, {"\uFF08", " ("}, {"\uFF09", ") "}, {"\uFF0D", "-"}, {"\uFF0E", ". "},
        {"\uFF01", "! "}, {"\uFF04", "$"},  {"\uFF05", "%"},  {"\uFF02", "\""}, {"  ", " "},
    };
    for (const auto& [from, to] : replacements) {
        replaceAll(text, from, to);
    }
    return text;
}

std::string TextRecognition::qrMessages(const QImage& picture) {
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull()) {
        return {};
    }
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(grey.bytesPerLine()));
    std::string text;
    try {
        for (const auto& result : ZXing::ReadBarcodes(view, hints)) {
            if (result.isValid() && !result.text().empty()) {
                text += result.text() + "\n";
            }
        }
    } catch (const std::exception&) {
        return {};
    }
    return trimmed(text);
}

std::string TextRecognition::recognizeText(const QImage& picture, const TextReader& reader, double retinaFactor) {
    std::vector<TextLine> lines;
    try {
        lines = reader.read(picture);
    } catch (const std::exception&) {
        return {};
    }
    const double minimumPixels = minimumTextHeight(retinaFactor, picture.height()) * std::max(1, picture.height());
    std::vector<std::string> kept;
    for (const auto& line : lines) {
        const std::string text = tallEnoughWords(line, minimumPixels);
        if (!text.empty()) {
            kept.push_back(text);
        }
    }
    return joined(kept);
}

std::optional<RecognizedContent> TextRecognition::recognize(const QImage& picture, double retinaFactor,
                                                            const Readers& readers) {
    if (picture.width() < minimumSide || picture.height() < minimumSide) {
        return std::nullopt;
    }
    if (std::string messages = qrMessages(picture); !messages.empty()) {
        return RecognizedContent::qrCode(std::move(messages));
    }
    if (std::string text = trimmed(recognizeText(picture, readers.accurate, retinaFactor)); !text.empty()) {
        return RecognizedContent::text(std::move(text));
    }
    if (readers.fast != nullptr) {
        if (std::string text = trimmed(recognizeText(picture, *readers.fast, retinaFactor)); !text.empty()) {
            return RecognizedContent::text(std::move(text));
        }
    }
    return std::nullopt;
}

std::optional<RecognizedContent> TextRecognition::recognize(const QImage& picture, double retinaFactor) {
    // Accurate: the page's layout worked out first; fast: scattered text where it stands.
    static const TesseractTextReader accurate(TesseractTextReader::Layout::page);
    static const TesseractTextReader fast(TesseractTextReader::Layout::sparse);
    return recognize(picture, retinaFactor, Readers{accurate, &fast});
}

}  // namespace tavrin
