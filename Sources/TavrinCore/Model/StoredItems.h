#pragma once

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "TavrinCore/Foundation/JSONTree.h"

namespace tavrin {

// The elements of a stored array, found by their "id" text. It is indexed once, so that writing a long list back
// over it stays linear. Items that share an id each get their own stored object: the n-th take of an id gives
// the n-th object with that id. The array must outlive this index.
class StoredItems {
public:
    // No elements when the tree is absent or not an array.
    explicit StoredItems(const JSONTree* stored);

    // The next stored object with the id that no earlier take got; null when there is none left.
    const JSONTree* take(std::string_view id);

    // The elements no take got, in stored order: objects without a text id, anything that is not an object, and
    // objects whose id was taken fewer times than it occurs.
    std::vector<const JSONTree*> leftovers() const;

private:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    const JSONTree::Array* elements_ = nullptr;
    // The position of the next object with the same id, per element.
    std::vector<std::size_t> nextWithSameID_;
    std::vector<bool> taken_;
    // Per id, the position that the next take gives.
    std::unordered_map<std::string_view, std::size_t> next_;
};

}  // namespace tavrin
