#include "ui/base_panel.h"

#include "engine/engine.h"
#include "ui/ui_manager.h"

void BasePanel::CreateMyself_(const std::string& path, panelLevel level) {
    if (!m_myGo) {
        engine::SceneObject* go = UIManager::Instance().CreatePanel(path, level);
        m_myGo = go;
        m_myTran = go ? go->transform() : nullptr;
    }
    OnInit_();
    OnShow_();
    AddEvent_();
    // Without its object the manager discards the panel at once: nothing it registered may stay.
    if (!m_myGo) RemoveAtAll_();
}

void BasePanel::DestroyMyself_() {
    OnDestroy_();
    if (m_myGo) engine::world().Destroy(m_myGo.get());
    m_myGo = nullptr;
}
