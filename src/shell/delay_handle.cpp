/*
 * Counts down two lists of delayed calls, one by scaled and one by unscaled frame time. The
 * constructor registers Update_ with the main manager, which drives everything else: both lists
 * are passed over first, and only then are the fired slots erased.
 */
#include "shell/delay_handle.h"

#include <algorithm>

#include "engine/engine.h"
#include "shell/main_manager.h"

DelayHandle::DelayHandle() {
    MainManager::Instance().RegisterUpdate(engine::Callback::Of<&DelayHandle::Update_>(this));
}

DelayHandle::~DelayHandle() = default;

strDelayPtr DelayHandle::DelayCall(float time, engine::Callback callback) {
    auto d = std::make_shared<strDelay>(strDelay{time, std::move(callback)});
    m_list.push_back(d);
    return d;
}

strDelayPtr DelayHandle::DelayCallUnScale(float time, engine::Callback callback) {
    auto d = std::make_shared<strDelay>(strDelay{time, std::move(callback)});
    m_listUnScale.push_back(d);
    return d;
}

void DelayHandle::Pass(std::vector<strDelayPtr>& list, std::unique_ptr<std::vector<std::size_t>>& deleted,
                       double step) {
    // The length is read at every step: calls added by a callback count down in this pass.
    for (std::size_t i = 0; i < list.size(); ++i) {
        // A copy, not a reference: a callback may append to the list and move its storage.
        strDelayPtr d = list[i];
        if (!d) continue;
        // A call whose owner is gone is dropped, never run; the others keep their order.
        const bool dead = !d->callback.Alive();
        // A 0.1 s call at steps of 0.04 s goes to 0.06, 0.02 and then -0.02.
        if (!dead) d->delayTime -= step;
        if (dead || (engine::TimeUp(d->delayTime) && d->callback)) {
            if (!dead) d->callback();
            list[i] = nullptr;
            if (!deleted) deleted = std::make_unique<std::vector<std::size_t>>();
            deleted->push_back(i);
        }
    }
}

void DelayHandle::Remove(std::vector<strDelayPtr>& list, std::unique_ptr<std::vector<std::size_t>>& deleted) {
    if (!deleted) return;
    std::vector<std::size_t>& slots = *deleted;
    std::sort(slots.begin(), slots.end());
    // Erased from the back so the remaining indices stay right: with slots 1 and 3, erasing 1
    // first would shift 3 to 2.
    for (auto it = slots.rbegin(); it != slots.rend(); ++it)
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(*it));
    deleted.reset();
}

void DelayHandle::Update_() {
    Pass(m_list, m_listDelete, engine::time().deltaTimeAsDouble);
    Pass(m_listUnScale, m_listDeleteUnScale, engine::time().unscaledDeltaTimeAsDouble);
    Remove(m_list, m_listDelete);
    Remove(m_listUnScale, m_listDeleteUnScale);
}
