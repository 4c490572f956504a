#pragma once

#include <concepts>
#include <string>

namespace tavrin {

// An item with an identifier placed on a range of source time; the generic track rules are written against it.
template <class T>
concept TrackRangeItem = requires(const T& item) {
    { item.id } -> std::convertible_to<std::string>;
    { item.sourceStartMs } -> std::convertible_to<double>;
    { item.sourceEndMs } -> std::convertible_to<double>;
};

// A track item whose identifier and range can also be changed.
template <class T>
concept SourceRangeItem = TrackRangeItem<T> && std::copy_constructible<T> && requires(T& item) {
    item.id = std::string();
    item.sourceStartMs = 0.0;
    item.sourceEndMs = 0.0;
};

}  // namespace tavrin
