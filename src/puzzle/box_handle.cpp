#include "puzzle/box_handle.h"

#include "engine/engine.h"
#include "shell/main_manager.h"

void BoxHandle::AddEvent_() {
    MainManager::Instance().RegisterUpdate(engine::Callback::Of<&BoxHandle::Update_>(this));
}

void BoxHandle::Update_() {
    if (m_waitTime > 0.0f) m_waitTime -= engine::time().deltaTime;
}
