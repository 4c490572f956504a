#include "TavrinCore/Render/Mesh/MeshSamples.h"

#include <QByteArray>

namespace tavrin {

MeshSamples MeshSamples::decode(const JSONDecoder& decoder) {
    MeshSamples samples;
    samples.sourceMs = decoder.required<std::vector<double>>("sourceMs");
    samples.width = decoder.required<int>("width");
    samples.height = decoder.required<int>("height");
    const std::string text = decoder.required<std::string>("pixels");
    const auto bytes = QByteArray::fromBase64Encoding(QByteArray::fromRawData(text.data(), qsizetype(text.size())),
                                                      QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes || samples.width < 1 || samples.height < 1) {
        decoder.dataCorrupted("The mesh samples are damaged");
    }
    samples.pixels.assign(bytes.decoded.begin(), bytes.decoded.end());
    return samples;
}

JSONTree MeshSamples::encode() const {
    JSONTree tree = JSONTree::object();
    tree["sourceMs"] = JSONTree::encode(sourceMs);
    tree["width"] = JSONTree(width);
    tree["height"] = JSONTree(height);
    const QByteArray raw =
        QByteArray::fromRawData(reinterpret_cast<const char*>(pixels.data()), qsizetype(pixels.size()));
    tree["pixels"] = JSONTree(raw.toBase64().toStdString());
    return tree;
}

}  // namespace tavrin
