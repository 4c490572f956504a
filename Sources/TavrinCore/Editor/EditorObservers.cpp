#include "TavrinCore/Editor/EditorObservers.h"

#include <vector>

namespace tavrin {

std::uint64_t EditorObservers::subscribe(Observer observer) {
    const std::uint64_t token = next_++;
    observers_.emplace(token, std::move(observer));
    return token;
}

void EditorObservers::unsubscribe(std::uint64_t token) { observers_.erase(token); }

void EditorObservers::notify(EditorField field) {
    std::vector<std::uint64_t> tokens;
    tokens.reserve(observers_.size());
    for (const auto& entry : observers_) {
        tokens.push_back(entry.first);
    }
    for (const std::uint64_t token : tokens) {
        const auto found = observers_.find(token);
        if (found != observers_.end()) {
            const Observer observer = found->second;
            observer(field);
        }
    }
}

}  // namespace tavrin
