#include "TavrinCore/Model/StoredItems.h"

namespace tavrin {

StoredItems::StoredItems(const JSONTree* stored) {
    if (stored == nullptr || !stored->isArray()) {
        return;
    }
    elements_ = stored->arrayIf();
    const std::size_t count = elements_->size();
    nextWithSameID_.assign(count, none);
    taken_.assign(count, false);
    next_.reserve(count);
    // Walking backwards links each object to the next one with its id and leaves every id at its first.
    for (std::size_t index = count; index-- > 0;) {
        const JSONTree* id = (*elements_)[index].find("id");
        if (id == nullptr || !id->isString()) {
            continue;
        }
        auto [slot, inserted] = next_.try_emplace(*id->stringIf(), index);
        if (!inserted) {
            nextWithSameID_[index] = slot->second;
            slot->second = index;
        }
    }
}

const JSONTree* StoredItems::take(std::string_view id) {
    const auto slot = next_.find(id);
    if (slot == next_.end() || slot->second == none) {
        return nullptr;
    }
    const std::size_t index = slot->second;
    slot->second = nextWithSameID_[index];
    taken_[index] = true;
    return &(*elements_)[index];
}

std::vector<const JSONTree*> StoredItems::leftovers() const {
    std::vector<const JSONTree*> result;
    for (std::size_t index = 0; index < taken_.size(); ++index) {
        if (!taken_[index]) {
            result.push_back(&(*elements_)[index]);
        }
    }
    return result;
}

}  // namespace tavrin
