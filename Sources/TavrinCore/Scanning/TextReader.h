#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <QImage>

#include "TavrinCore/Privacy/TextLine.h"

namespace tavrin {

// Turns a picture into lines of text with a box for every character, in pixels of the picture (origin top
// left). Implementations hold no state between calls and may be used from any thread.
class TextReader {
public:
    virtual ~TextReader() = default;
    // Throws SensitiveScanError (vision) when recognition fails.
    virtual std::vector<TextLine> read(const QImage& picture) const = 0;
};

// Reads screen text with Tesseract: one engine per thread, dictionaries off, sparse-text page segmentation,
// every language whose model is installed. Nothing it reads is logged.
class TesseractTextReader final : public TextReader {
public:
    // How a picture is laid out for reading: scattered screen text found wherever it stands, or a page whose
    // blocks, columns and lines are worked out first (slower, better for paragraphs).
    enum class Layout { sparse, page };

    explicit TesseractTextReader(Layout layout = Layout::sparse);
    Layout layout() const { return layout_; }
    std::vector<TextLine> read(const QImage& picture) const override;

    // The folder of the installed models: TESSDATA_PREFIX when set, else the Debian folder.
    static std::filesystem::path dataFolder();
    // The installed languages joined by "+" ("eng" first when present); empty when none is installed.
    static std::string installedLanguages();
    // The lowest text height looked for, in pixels: 8, or 1/32 of the picture's height when that is less.
    static double minimumTextHeight(int pictureHeight);

private:
    Layout layout_;
};

}  // namespace tavrin
