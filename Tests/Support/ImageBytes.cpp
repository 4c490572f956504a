#include "Support/ImageBytes.h"

#include <QBuffer>
#include <QImageWriter>

#include <stdexcept>

namespace tavrin::testing {

std::string encodedImage(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image)) {
        throw std::runtime_error("can't encode a test image: " + writer.errorString().toStdString());
    }
    return bytes.toStdString();
}

}  // namespace tavrin::testing
