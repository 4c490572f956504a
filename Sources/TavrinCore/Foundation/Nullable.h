#pragma once

#include <optional>
#include <utility>

namespace tavrin {

// A value whose absence is written as an explicit JSON null rather than a missing key.
template <class T>
struct Nullable {
    std::optional<T> value;

    Nullable() = default;
    Nullable(std::nullopt_t) {}
    Nullable(std::optional<T> wrapped) : value(std::move(wrapped)) {}
    Nullable(T wrapped) : value(std::move(wrapped)) {}

    bool hasValue() const { return value.has_value(); }
    bool operator==(const Nullable& other) const { return value == other.value; }
};

}  // namespace tavrin
