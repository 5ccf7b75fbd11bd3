#pragma once
#include <functional>
#include <vector>

namespace hh {

// A list of calls configured on an object (onStart, onCompleted, onDeath, ...). Content data
// fills it with calls of named operations on other components; code may add listeners too.
template <class... Args>
class EventList {
public:
    using Call = std::function<void(Args...)>;
    void AddListener(Call c) { calls_.push_back(std::move(c)); }
    void RemoveAllListeners() { calls_.clear(); }
    // Copies first: a call may change the list it was called from.
    void Invoke(Args... args) const {
        auto copy = calls_;
        for (auto& c : copy) c(args...);
    }
    bool Empty() const { return calls_.empty(); }
    std::size_t Count() const { return calls_.size(); }

private:
    std::vector<Call> calls_;
};

using Event = EventList<>;

}  // namespace hh
