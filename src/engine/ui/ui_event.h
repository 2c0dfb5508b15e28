#pragma once

#include "engine/callback.h"

namespace engine {

// The listener list of a UI control. Listeners made with Callback::Of can be removed by a
// fresh delegate naming the same method of the same object.
template <class... Args>
class UiEvent : public Event<Args...> {
public:
    void AddListener(Delegate<Args...> d) { this->Add(std::move(d)); }
    bool RemoveListener(const Delegate<Args...>& d) { return this->Remove(d); }
    void RemoveAllListeners() { this->Clear(); }
    void Invoke(Args... args) const { (*this)(args...); }
};

} // namespace engine
