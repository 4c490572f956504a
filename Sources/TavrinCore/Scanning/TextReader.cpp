#include "TavrinCore/Scanning/TextReader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>

#include <leptonica/allheaders.h>
#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include "TavrinCore/Privacy/IndexedText.h"
#include "TavrinCore/Privacy/SensitiveScanError.h"

namespace tavrin {

namespace {

// Screen text below this height in pixels is read from a copy scaled up by two, where the recogniser's models
// do much better.
constexpr int smallTextHeight = 24;

struct TesseractEngine {
    tesseract::TessBaseAPI api;
};

// The recogniser splits its network work over OpenMP threads that spin while they wait; with one engine per
// worker thread and a machine that is busy encoding, they only fight each other. Every OpenMP region of the
// process runs on its calling thread (nothing else in Tavrin uses OpenMP).
void keepRecognitionOnCallingThreads() {
    static std::once_flag once;
    std::call_once(once, [] { omp_set_max_active_levels(0); });
}

tesseract::TessBaseAPI& threadEngine() {
    thread_local std::unique_ptr<TesseractEngine> engine;
    if (!engine) {
        keepRecognitionOnCallingThreads();
        auto made = std::make_unique<TesseractEngine>();
        const std::string languages = TesseractTextReader::installedLanguages();
        if (languages.empty()) {
            throw SensitiveScanError::vision("No text recognition model is installed");
        }
        // Screen text is names, keys and numbers more than words: the dictionaries would "correct" them.
        std::vector<std::string> names = {"load_system_dawg", "load_freq_dawg", "user_words_suffix"};
        std::vector<std::string> values = {"0", "0", ""};
        const std::string folder = TesseractTextReader::dataFolder().string();
        if (made->api.Init(folder.c_str(), languages.c_str(), tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values,
                           false) != 0) {
            throw SensitiveScanError::vision("The text recognition model could not be loaded");
        }
        made->api.SetPageSegMode(tesseract::PSM_SPARSE_TEXT);
        made->api.SetVariable("debug_file", "/dev/null");
        engine = std::move(made);
    }
    return engine->api;
}

struct PixDeleter {
    void operator()(Pix* pix) const { pixDestroy(&pix); }
};

// A grey copy with dark text on a light ground, as the recogniser expects, scaled by the given factor.
std::unique_ptr<Pix, PixDeleter> greyPix(const QImage& picture, int scale) {
    QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    if (scale != 1) {
        grey =
            grey.scaled(grey.width() * scale, grey.height() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const int w = grey.width();
    const int h = grey.height();
    std::uint64_t sum = 0;
    for (int y = 0; y < h; ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            sum += row[x];
        }
    }
    const bool dark = w > 0 && h > 0 && sum < static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) * 128;
    std::unique_ptr<Pix, PixDeleter> pix(pixCreate(w, h, 8));
    if (!pix) {
        throw SensitiveScanError::vision("The picture could not be prepared for text recognition");
    }
    const l_int32 wpl = pixGetWpl(pix.get());
    l_uint32* data = pixGetData(pix.get());
    for (int y = 0; y < h; ++y) {
        const uchar* row = grey.constScanLine(y);
        l_uint32* line = data + static_cast<std::ptrdiff_t>(y) * wpl;
        for (int x = 0; x < w; ++x) {
            SET_DATA_BYTE(line, x, dark ? 255 - row[x] : row[x]);
        }
    }
    return pix;
}

Rect boxOf(const tesseract::ResultIterator& it, tesseract::PageIteratorLevel level, double scale) {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    if (!it.BoundingBox(level, &left, &top, &right, &bottom)) {
        return Rect::null();
    }
    return Rect(left / scale, top / scale, (right - left) / scale, (bottom - top) / scale);
}

struct LineBuilder {
    TextLine line;
    std::vector<Rect> boxes;
    bool boxed = true;
    Rect lastBox = Rect::null();

    void addSymbol(const std::string& text, Rect box) {
        const IndexedText indexed(text);
        const int count = indexed.count();
        if (count == 0) {
            return;
        }
        line.text += text;
        if (box.isNull()) {
            boxed = false;
            return;
        }
        // A symbol of several characters shares its box evenly among them.
        const double step = box.width() / count;
        for (int i = 0; i < count; ++i) {
            boxes.emplace_back(box.x() + i * step, box.y(), step, box.height());
        }
        lastBox = box;
    }

    void addSpace(Rect next) {
        line.text += ' ';
        if (lastBox.isNull() || next.isNull()) {
            boxed = false;
            return;
        }
        const double x0 = lastBox.maxX();
        const double x1 = std::max(x0, next.minX());
        const double y0 = std::min(lastBox.minY(), next.minY());
        const double y1 = std::max(lastBox.maxY(), next.maxY());
        boxes.emplace_back(x0, y0, x1 - x0, y1 - y0);
    }

    TextLine finish() {
        if (boxed) {
            line.charBoxes = std::move(boxes);
        }
        return std::move(line);
    }
};

}  // namespace

TesseractTextReader::TesseractTextReader(Layout layout) : layout_(layout) {}

std::filesystem::path TesseractTextReader::dataFolder() {
    if (const char* prefix = std::getenv("TESSDATA_PREFIX"); prefix != nullptr && *prefix != '\0') {
        return prefix;
    }
    return "/usr/share/tesseract-ocr/5/tessdata";
}

std::string TesseractTextReader::installedLanguages() {
    std::vector<std::string> languages;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder(), error)) {
        const std::filesystem::path& path = entry.path();
        if (path.extension() != ".traineddata") {
            continue;
        }
        const std::string name = path.stem().string();
        // Orientation detection and the equation model read no text.
        if (name != "osd" && name != "equ") {
            languages.push_back(name);
        }
    }
    std::sort(languages.begin(), languages.end(), [](const std::string& a, const std::string& b) {
        return (a == "eng") != (b == "eng") ? a == "eng" : a < b;
    });
    std::string joined;
    for (const std::string& language : languages) {
        joined += (joined.empty() ? "" : "+") + language;
    }
    return joined;
}

double TesseractTextReader::minimumTextHeight(int pictureHeight) {
    if (pictureHeight < 2) {
        return pictureHeight / 32.0;
    }
    return std::min(8.0, pictureHeight / 32.0);
}

std::vector<TextLine> TesseractTextReader::read(const QImage& picture) const {
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1) {
        return {};
    }
    tesseract::TessBaseAPI& api = threadEngine();
    // Small pictures are scaled up so that screen-sized text reaches the height the models read well; a large
    // frame is read as it is, which keeps the cost bounded.
    const int scale = picture.width() * picture.height() <= 2'400'000 ? 2 : 1;
    const std::unique_ptr<Pix, PixDeleter> pix = greyPix(picture, scale);
    // The engine is the thread's, shared by readers of either layout.
    api.SetPageSegMode(layout_ == Layout::page ? tesseract::PSM_AUTO : tesseract::PSM_SPARSE_TEXT);
    api.SetImage(pix.get());
    api.SetSourceResolution(70 * scale);
    if (api.Recognize(nullptr) != 0) {
        api.Clear();
        throw SensitiveScanError::vision("Text recognition failed");
    }
    std::vector<TextLine> lines;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    const double minimumHeight = minimumTextHeight(picture.height());
    std::optional<LineBuilder> current;
    auto flush = [&] {
        if (current && !current->line.text.empty() && current->line.box.height() >= minimumHeight) {
            lines.push_back(current->finish());
        }
        current.reset();
    };
    if (it && !it->Empty(tesseract::RIL_SYMBOL)) {
        do {
            if (it->Empty(tesseract::RIL_SYMBOL)) {
                continue;
            }
            const std::unique_ptr<char[]> symbol(it->GetUTF8Text(tesseract::RIL_SYMBOL));
            const Rect box = boxOf(*it, tesseract::RIL_SYMBOL, scale);
            if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE) || !current) {
                flush();
                current.emplace();
                current->line.box = boxOf(*it, tesseract::RIL_TEXTLINE, scale);
            } else if (it->IsAtBeginningOf(tesseract::RIL_WORD)) {
                current->addSpace(box);
            }
            current->addSymbol(symbol ? std::string(symbol.get()) : std::string(), box);
        } while (it->Next(tesseract::RIL_SYMBOL));
    }
    flush();
    api.Clear();
    return lines;
}

}  // namespace tavrin
