#include "TavrinCore/Assets/PropertyList.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <bit>
#include <cstring>

namespace tavrin {

namespace {

// ---- binary form -------------------------------------------------------------------------------------------

class BinaryReader {
public:
    explicit BinaryReader(std::string_view bytes) : bytes_(bytes), byteBudget_(bytes.size() * 8 + 65536) {}

    std::optional<PropertyList> read() {
        if (bytes_.size() < 8 + 32 || bytes_.substr(0, 8) != "bplist00") {
            return std::nullopt;
        }
        const std::string_view trailer = bytes_.substr(bytes_.size() - 32);
        offsetSize_ = static_cast<unsigned char>(trailer[6]);
        refSize_ = static_cast<unsigned char>(trailer[7]);
        const auto objects = bigEndian(trailer.substr(8, 8));
        const auto top = bigEndian(trailer.substr(16, 8));
        const auto tableOffset = bigEndian(trailer.substr(24, 8));
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8 || objects == 0 ||
            objects > bytes_.size() || top >= objects || tableOffset < 8 ||
            tableOffset >= bytes_.size() - 32 || objects > (bytes_.size() - 32 - tableOffset) / offsetSize_) {
            return std::nullopt;
        }
        objectCount_ = objects;
        tableOffset_ = tableOffset;
        return object(top, 0);
    }

private:
    static std::uint64_t bigEndian(std::string_view field) {
        std::uint64_t value = 0;
        for (const char c : field) {
            value = (value << 8) | static_cast<unsigned char>(c);
        }
        return value;
    }

    std::optional<std::uint64_t> offsetOf(std::uint64_t ref) const {
        if (ref >= objectCount_) {
            return std::nullopt;
        }
        const auto at = tableOffset_ + ref * offsetSize_;
        const auto offset = bigEndian(bytes_.substr(at, offsetSize_));
        if (offset < 8 || offset >= tableOffset_) {
            return std::nullopt;
        }
        return offset;
    }

    // Bytes [offset, offset + length) of the object area, or absent when they leave it.
    std::optional<std::string_view> span(std::uint64_t offset, std::uint64_t length) const {
        if (offset > tableOffset_ || length > tableOffset_ - offset) {
            return std::nullopt;
        }
        return bytes_.substr(offset, length);
    }

    // The length that follows a marker whose low nibble is 0xF, and where the payload starts.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> length(std::uint64_t offset) const {
        const auto marker = span(offset, 1);
        if (!marker) {
            return std::nullopt;
        }
        const unsigned nibble = static_cast<unsigned char>((*marker)[0]) & 0x0F;
        if (nibble != 0x0F) {
            return std::pair<std::uint64_t, std::uint64_t>(nibble, offset + 1);
        }
        const auto intMarker = span(offset + 1, 1);
        if (!intMarker || (static_cast<unsigned char>((*intMarker)[0]) & 0xF0) != 0x10) {
            return std::nullopt;
        }
        const unsigned width = 1u << (static_cast<unsigned char>((*intMarker)[0]) & 0x0F);
        if (width > 8) {
            return std::nullopt;
        }
        const auto field = span(offset + 2, width);
        if (!field) {
            return std::nullopt;
        }
        return std::pair<std::uint64_t, std::uint64_t>(bigEndian(*field), offset + 2 + width);
    }

    std::optional<PropertyList> object(std::uint64_t ref, int depth) {
        if (depth > PropertyList::maxDepth || ++visited_ > PropertyList::maxObjects) {
            return std::nullopt;
        }
        const auto offset = offsetOf(ref);
        if (!offset) {
            return std::nullopt;
        }
        const auto markerByte = span(*offset, 1);
        if (!markerByte) {
            return std::nullopt;
        }
        const unsigned marker = static_cast<unsigned char>((*markerByte)[0]);
        const unsigned high = marker >> 4;
        switch (high) {
        case 0x0:
            if (marker == 0x08) {
                return PropertyList(false);
            }
            if (marker == 0x09) {
                return PropertyList(true);
            }
            return std::nullopt;
        case 0x1: {
            const unsigned width = 1u << (marker & 0x0F);
            if (width > 16) {
                return std::nullopt;
            }
            const auto field = span(*offset + 1, width);
            if (!field) {
                return std::nullopt;
            }
            // 16-byte integers keep their low 8 bytes; 8-byte values are signed, shorter ones unsigned.
            const auto value = bigEndian(field->substr(width > 8 ? width - 8 : 0));
            return PropertyList(static_cast<std::int64_t>(value));
        }
        case 0x2: {
            const unsigned width = 1u << (marker & 0x0F);
            const auto field = span(*offset + 1, width);
            if (!field || (width != 4 && width != 8)) {
                return std::nullopt;
            }
            const auto bits = bigEndian(*field);
            if (width == 4) {
                return PropertyList(static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(bits))));
            }
            return PropertyList(std::bit_cast<double>(bits));
        }
        case 0x3: {
            const auto field = span(*offset + 1, 8);
            if (!field || marker != 0x33) {
                return std::nullopt;
            }
            return PropertyList(std::bit_cast<double>(bigEndian(*field)));
        }
        case 0x4:
        case 0x5:
        case 0x6: {
            const auto header = length(*offset);
            if (!header) {
                return std::nullopt;
            }
            const auto [count, start] = *header;
            if (!spend(high == 0x6 ? count * 2 : count)) {
                return std::nullopt;
            }
            if (high == 0x4) {
                const auto payload = span(start, count);
                return payload ? std::optional(PropertyList(PropertyList::Data{std::string(*payload)}))
                               : std::nullopt;
            }
            if (high == 0x5) {
                const auto payload = span(start, count);
                return payload ? std::optional(PropertyList(std::string(*payload))) : std::nullopt;
            }
            if (count > tableOffset_) {
                return std::nullopt;
            }
            const auto payload = span(start, count * 2);
            if (!payload) {
                return std::nullopt;
            }
            QString text;
            text.reserve(static_cast<qsizetype>(count));
            for (std::uint64_t i = 0; i < count; ++i) {
                text.append(QChar(static_cast<char16_t>(bigEndian(payload->substr(i * 2, 2)))));
            }
            return PropertyList(text.toStdString());
        }
        case 0xA:
        case 0xD: {
            const auto header = length(*offset);
            if (!header) {
                return std::nullopt;
            }
            const auto [count, start] = *header;
            // Many references may name one object, so the count is bounded by the bytes its references take, and
            // the values read by the visit budget.
            if (count > tableOffset_ / (high == 0xD ? 2 * refSize_ : refSize_)) {
                return std::nullopt;
            }
            const std::uint64_t refs = high == 0xD ? count * 2 : count;
            if (!span(start, refs * refSize_)) {
                return std::nullopt;
            }
            auto refAt = [&](std::uint64_t i) { return bigEndian(bytes_.substr(start + i * refSize_, refSize_)); };
            if (high == 0xA) {
                PropertyList::Array array;
                array.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, PropertyList::maxObjects)));
                for (std::uint64_t i = 0; i < count; ++i) {
                    auto element = object(refAt(i), depth + 1);
                    if (!element) {
                        return std::nullopt;
                    }
                    array.push_back(std::move(*element));
                }
                return PropertyList(std::move(array));
            }
            PropertyList::Dictionary dictionary;
            dictionary.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, PropertyList::maxObjects)));
            for (std::uint64_t i = 0; i < count; ++i) {
                auto key = object(refAt(i), depth + 1);
                if (!key || key->stringIf() == nullptr) {
                    return std::nullopt;
                }
                auto value = object(refAt(count + i), depth + 1);
                if (!value) {
                    return std::nullopt;
                }
                dictionary.emplace_back(*key->stringIf(), std::move(*value));
            }
            return PropertyList(std::move(dictionary));
        }
        default:
            return std::nullopt;
        }
    }

    std::string_view bytes_;
    unsigned offsetSize_ = 0;
    unsigned refSize_ = 0;
    std::uint64_t objectCount_ = 0;
    std::uint64_t tableOffset_ = 0;
    std::size_t visited_ = 0;
    std::uint64_t byteBudget_;

    // Shared references may name one long string many times; copies of it count against a budget.
    bool spend(std::uint64_t bytes) {
        if (bytes > byteBudget_) {
            return false;
        }
        byteBudget_ -= bytes;
        return true;
    }
};

// ---- XML form ----------------------------------------------------------------------------------------------

class XMLReader {
public:
    explicit XMLReader(std::string_view bytes)
        : xml_(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()))) {}

    std::optional<PropertyList> read() {
        if (!nextElement() || xml_.name() != u"plist") {
            return std::nullopt;
        }
        if (!nextElement()) {
            return std::nullopt;
        }
        auto value = element(0);
        if (!value || xml_.hasError()) {
            return std::nullopt;
        }
        return value;
    }

private:
    bool nextElement() {
        while (!xml_.atEnd()) {
            const auto token = xml_.readNext();
            if (token == QXmlStreamReader::StartElement) {
                return true;
            }
            if (token == QXmlStreamReader::EndElement || token == QXmlStreamReader::Invalid) {
                return false;
            }
        }
        return false;
    }

    // Reads the element the reader stands on, leaving the reader on its end.
    std::optional<PropertyList> element(int depth) {
        if (depth > PropertyList::maxDepth || ++visited_ > PropertyList::maxObjects) {
            return std::nullopt;
        }
        const auto name = xml_.name();
        if (name == u"dict") {
            PropertyList::Dictionary dictionary;
            while (nextElement()) {
                if (xml_.name() != u"key") {
                    return std::nullopt;
                }
                std::string key = xml_.readElementText().toStdString();
                if (!nextElement()) {
                    return std::nullopt;
                }
                auto value = element(depth + 1);
                if (!value) {
                    return std::nullopt;
                }
                dictionary.emplace_back(std::move(key), std::move(*value));
            }
            return xml_.hasError() ? std::nullopt : std::optional(PropertyList(std::move(dictionary)));
        }
        if (name == u"array") {
            PropertyList::Array array;
            while (nextElement()) {
                auto value = element(depth + 1);
                if (!value) {
                    return std::nullopt;
                }
                array.push_back(std::move(*value));
            }
            return xml_.hasError() ? std::nullopt : std::optional(PropertyList(std::move(array)));
        }
        if (name == u"true" || name == u"false") {
            const bool value = name == u"true";
            xml_.skipCurrentElement();
            return PropertyList(value);
        }
        const QString text = xml_.readElementText();
        if (xml_.hasError()) {
            return std::nullopt;
        }
        if (name == u"string" || name == u"date") {
            return PropertyList(text.toStdString());
        }
        if (name == u"integer") {
            bool ok = false;
            const qlonglong value = text.trimmed().toLongLong(&ok);
            return ok ? std::optional(PropertyList(static_cast<std::int64_t>(value))) : std::nullopt;
        }
        if (name == u"real") {
            bool ok = false;
            const double value = text.trimmed().toDouble(&ok);
            return ok ? std::optional(PropertyList(value)) : std::nullopt;
        }
        if (name == u"data") {
            QByteArray compact = text.toLatin1();
            compact.replace(' ', "").replace('\n', "").replace('\t', "").replace('\r', "");
            const auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded) {
                return std::nullopt;
            }
            return PropertyList(PropertyList::Data{decoded.decoded.toStdString()});
        }
        return std::nullopt;
    }

    QXmlStreamReader xml_;
    std::size_t visited_ = 0;
};

}  // namespace

std::optional<PropertyList> PropertyList::parseBinary(std::string_view bytes) { return BinaryReader(bytes).read(); }

std::optional<PropertyList> PropertyList::parseXML(std::string_view bytes) { return XMLReader(bytes).read(); }

std::optional<PropertyList> PropertyList::parse(std::string_view bytes) {
    if (bytes.substr(0, 6) == "bplist") {
        return parseBinary(bytes);
    }
    return parseXML(bytes);
}

const PropertyList* PropertyList::find(std::string_view key) const {
    if (const auto* dictionary = dictionaryIf()) {
        for (const auto& [name, value] : *dictionary) {
            if (name == key) {
                return &value;
            }
        }
    }
    return nullptr;
}

}  // namespace tavrin
