#include "platform/anticheat/DetectionListeners.h"

#include <algorithm>

namespace vc::anticheat {

int DetectionListeners::Add(Listener listener) {
    const int id = nextId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void DetectionListeners::Remove(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

bool DetectionListeners::Contains(int id) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [id](const auto& entry) { return entry.first == id; });
}

void DetectionListeners::Raise() {
    // Work on a copy so the list may change under us; skip whoever left meanwhile.
    const auto snapshot = listeners_;
    for (const auto& [id, listener] : snapshot) {
        if (listener && Contains(id)) listener();
    }
}

}  // namespace vc::anticheat
