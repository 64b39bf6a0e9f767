#pragma once
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace vc::anticheat {

// The handlers a detector calls when it fires. Ids start at 1; removing an unknown id does
// nothing. A handler may add or remove handlers (itself included) while being called:
// handlers removed during a raise are not called, handlers added during a raise wait for
// the next one.
class DetectionListeners {
public:
    using Listener = std::function<void()>;

    int Add(Listener listener);
    void Remove(int id);
    void Raise();
    std::size_t Count() const { return listeners_.size(); }

private:
    bool Contains(int id) const;

    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

}  // namespace vc::anticheat
