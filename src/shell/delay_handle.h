#pragma once

#include <memory>
#include <vector>

#include "engine/callback.h"

// One pending delayed call. The seconds left are kept in double: 60 float steps of 1/60 s
// leave a remainder above 0 and would fire a frame late.
struct strDelay {
    double delayTime = 0.0;
    engine::Callback callback;
};
using strDelayPtr = std::shared_ptr<strDelay>;

// Delayed calls in scaled game time and in real time, counted down once per frame through
// the game manager's per-frame registry. A fired entry leaves an empty slot that later steps
// skip; the slots are taken out after the pass, so callbacks may schedule more calls. A call
// bound to an owner (Callback::Bound, or Of on an object) is dropped once the owner is gone.
class DelayHandle {
public:
    DelayHandle();
    ~DelayHandle();

    strDelayPtr DelayCall(float time, engine::Callback callback);
    strDelayPtr DelayCallUnScale(float time, engine::Callback callback);

    void Update_();

    std::size_t pendingCount() const { return m_list.size() + m_listUnScale.size(); }

private:
    static void Pass(std::vector<strDelayPtr>& list, std::unique_ptr<std::vector<std::size_t>>& deleted,
                     double step);
    static void Remove(std::vector<strDelayPtr>& list, std::unique_ptr<std::vector<std::size_t>>& deleted);

    std::vector<strDelayPtr> m_list;
    std::vector<strDelayPtr> m_listUnScale;
    std::unique_ptr<std::vector<std::size_t>> m_listDelete;
    std::unique_ptr<std::vector<std::size_t>> m_listDeleteUnScale;
};
