#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tavrin {

// A property-list value, read from the binary ("bplist00") or the XML form. The reader is bounded: it refuses
// nesting deeper than maxDepth, more than maxObjects values in all, and any offset or length outside the input,
// so that hostile bytes cannot make it read out of bounds, recurse without end or blow up in memory.
class PropertyList {
public:
    using Array = std::vector<PropertyList>;
    using Dictionary = std::vector<std::pair<std::string, PropertyList>>;
    struct Data {
        std::string bytes;
        bool operator==(const Data&) const = default;
    };

    static constexpr int maxDepth = 64;
    static constexpr std::size_t maxObjects = 100'000;

    PropertyList() = default;
    explicit PropertyList(bool value) : value_(value) {}
    explicit PropertyList(std::int64_t value) : value_(value) {}
    explicit PropertyList(double value) : value_(value) {}
    explicit PropertyList(std::string value) : value_(std::move(value)) {}
    explicit PropertyList(Data value) : value_(std::move(value)) {}
    explicit PropertyList(Array value) : value_(std::move(value)) {}
    explicit PropertyList(Dictionary value) : value_(std::move(value)) {}

    // Either form; absent when the bytes are not a property list or break a bound.
    static std::optional<PropertyList> parse(std::string_view bytes);
    static std::optional<PropertyList> parseBinary(std::string_view bytes);
    static std::optional<PropertyList> parseXML(std::string_view bytes);

    const bool* boolIf() const { return std::get_if<bool>(&value_); }
    const std::int64_t* integerIf() const { return std::get_if<std::int64_t>(&value_); }
    const double* realIf() const { return std::get_if<double>(&value_); }
    const std::string* stringIf() const { return std::get_if<std::string>(&value_); }
    const Data* dataIf() const { return std::get_if<Data>(&value_); }
    const Array* arrayIf() const { return std::get_if<Array>(&value_); }
    const Dictionary* dictionaryIf() const { return std::get_if<Dictionary>(&value_); }

    // The first entry under the key of a dictionary; null when absent or not a dictionary.
    const PropertyList* find(std::string_view key) const;

    bool operator==(const PropertyList&) const = default;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Data, Array, Dictionary> value_;
};

}  // namespace tavrin
