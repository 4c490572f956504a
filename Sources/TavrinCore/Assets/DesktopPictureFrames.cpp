#include "TavrinCore/Assets/DesktopPictureFrames.h"

#include <QByteArray>
#include <QXmlStreamReader>

#include <charconv>

#include "TavrinCore/Assets/ImageSource.h"
#include "TavrinCore/Assets/PropertyList.h"
#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {

namespace WallpaperFrameName {

Parts split(std::string_view name) {
    const auto hash = name.rfind('#');
    if (hash == std::string_view::npos) {
        return {std::string(name), std::nullopt};
    }
    const std::string_view suffix = name.substr(hash + 1);
    if (suffix.empty() || suffix.front() == '+') {
        return {std::string(name), std::nullopt};
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(suffix.data(), suffix.data() + suffix.size(), value);
    if (error != std::errc() || end != suffix.data() + suffix.size() || value < 0) {
        return {std::string(name), std::nullopt};
    }
    // "-0" reads as frame 0, as any signed decimal zero does.
    return {std::string(name.substr(0, hash)), value};
}

std::string compose(std::string_view base, std::int64_t frame, std::int64_t primary) {
    if (frame == primary) {
        return std::string(base);
    }
    return std::string(base) + "#" + std::to_string(frame);
}

}  // namespace WallpaperFrameName

std::int64_t DesktopPictureFrames::index(std::optional<std::int64_t> frame) const {
    if (frame && *frame >= 0 && *frame < count) {
        return *frame;
    }
    return primary;
}

namespace {

std::map<std::int64_t, std::string> lightDark(const PropertyList& selection) {
    const auto* light = selection.find("l");
    const auto* dark = selection.find("d");
    if (light == nullptr || dark == nullptr || light->integerIf() == nullptr || dark->integerIf() == nullptr ||
        *light->integerIf() == *dark->integerIf()) {
        return {};
    }
    return {{*light->integerIf(), "Light"}, {*dark->integerIf(), "Dark"}};
}

std::map<std::int64_t, std::string> labelsOfTag(std::string_view name, const QString& value) {
    if (name != "apr" && name != "solar" && name != "h24") {
        return {};
    }
    const auto decoded =
        QByteArray::fromBase64Encoding(value.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return {};
    }
    const auto list = PropertyList::parse(std::string_view(decoded.decoded.constData(), static_cast<std::size_t>(decoded.decoded.size())));
    if (!list || list->dictionaryIf() == nullptr) {
        return {};
    }
    if (name == "apr") {
        return lightDark(*list);
    }
    const auto* appearance = list->find("ap");
    if (appearance == nullptr || appearance->dictionaryIf() == nullptr) {
        return {};
    }
    return lightDark(*appearance);
}

}  // namespace

std::map<std::int64_t, std::string> DesktopPictureFrames::labelsFromXMP(std::string_view xmp) {
    // XMP tags appear as attributes of rdf:Description or as its simple child elements, in document order.
    QXmlStreamReader reader(QByteArray::fromRawData(xmp.data(), static_cast<qsizetype>(xmp.size())));
    int depthInDescription = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (depthInDescription > 0) {
                ++depthInDescription;
                if (depthInDescription == 2) {
                    const std::string name = reader.name().toString().toStdString();
                    const QString text = reader.readElementText(QXmlStreamReader::SkipChildElements);
                    --depthInDescription;
                    if (auto labels = labelsOfTag(name, text); !labels.empty()) {
                        return labels;
                    }
                }
                continue;
            }
            if (reader.name() == u"Description") {
                depthInDescription = 1;
                for (const auto& attribute : reader.attributes()) {
                    if (attribute.prefix() == u"rdf" || attribute.prefix() == u"xmlns") {
                        continue;
                    }
                    auto labels = labelsOfTag(attribute.name().toString().toStdString(), attribute.value().toString());
                    if (!labels.empty()) {
                        return labels;
                    }
                }
            }
        } else if (token == QXmlStreamReader::EndElement && depthInDescription > 0) {
            --depthInDescription;
        }
    }
    return {};
}

DesktopPictureFrames DesktopPictureFrames::read(const ImageSource& source) {
    DesktopPictureFrames frames;
    frames.count = source.count();
    frames.primary = source.primaryIndex();
    if (const auto xmp = source.primaryXMP()) {
        frames.labels = labelsFromXMP(*xmp);
    }
    return frames;
}

std::map<std::int64_t, std::string> DesktopPictureFrames::LabelsCoding::decode(const JSONDecoder& decoder) const {
    std::map<std::int64_t, std::string> labels;
    for (const auto& [key, value] : decoder.decode<std::map<std::string, std::string>>()) {
        std::int64_t index = 0;
        const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), index);
        if (error != std::errc() || end != key.data() + key.size()) {
            decoder.dataCorrupted("Label key \"" + key + "\" is not an integer");
        }
        labels[index] = value;
    }
    return labels;
}

JSONTree DesktopPictureFrames::LabelsCoding::encode(const std::map<std::int64_t, std::string>& labels) const {
    JSONTree::Object object;
    for (const auto& [index, label] : labels) {
        object.emplace(std::to_string(index), JSONTree(label));
    }
    return JSONTree(std::move(object));
}

}  // namespace tavrin
