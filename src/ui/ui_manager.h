#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/scene_object.h"
#include "puzzle/box_data_3d.h"
#include "ui/base_panel.h"

class SkillButtons;
namespace engine {
class Button;
} // namespace engine

// Opens, finds and closes panels by class, one live instance per class, and reaches the
// open in-level panel for the puzzle without anyone holding it.
class UIManager {
public:
    static UIManager& Instance();

    void SetComponent(MainMono* com) { Com = com; }
    void Init() {}

    template <class T>
    T* ShowPanel(panelLevel level);
    template <class T>
    void HidePanel();
    template <class T>
    T* GetPanel() const;

    engine::SceneObject* CreatePanel(const std::string& path, panelLevel level);

    // Shortcuts to the in-level panel; each does nothing while it is closed.
    std::optional<BoxMoveData> Get3DPos(const BoxData3DPtr& type);
    void AddBox(const BoxData3DPtr& data);
    void PanelMainBoxReset();
    void ClearBox();
    void RefreshLevel();
    void RefreshTipsUser();
    // The in-level panel's skill buttons, for the keyboard; null while it is closed.
    const SkillButtons* InLevelSkills() const;

    // The open panels' class names, in the order they were opened.
    std::vector<std::string> OpenPanelNames() const;
    // The close buttons of the open panels and their popups, shown or not.
    std::vector<engine::Button*> CloseButtons() const;

    MainMono* Com = nullptr;
    std::map<std::type_index, std::unique_ptr<BasePanel>> m_dicPanelList;

private:
    void UnloadUnused_();

    std::vector<std::type_index> m_openOrder;
};

template <class T>
T* UIManager::GetPanel() const {
    auto it = m_dicPanelList.find(std::type_index(typeid(T)));
    return it == m_dicPanelList.end() ? nullptr : static_cast<T*>(it->second.get());
}

template <class T>
T* UIManager::ShowPanel(panelLevel level) {
    const std::type_index key(typeid(T));
    if (auto it = m_dicPanelList.find(key); it != m_dicPanelList.end()) {
        BasePanel* panel = it->second.get();
        if (panel && panel->m_myGo && !panel->m_myGo->activeSelf()) {
            panel->m_myGo->SetActive(true);
            panel->OnShow();
        }
        return static_cast<T*>(panel);
    }
    auto panel = std::make_unique<T>();
    panel->SetCom(Com);
    panel->Create(level);
    // A missing template leaves the panel unbuilt and unregistered.
    if (!panel->m_myGo) return nullptr;
    T* raw = panel.get();
    m_dicPanelList[key] = std::move(panel);
    m_openOrder.push_back(key);
    return raw;
}

template <class T>
void UIManager::HidePanel() {
    auto it = m_dicPanelList.find(std::type_index(typeid(T)));
    if (it == m_dicPanelList.end()) return;
    // The panel stays findable until its clean-up has run.
    if (BasePanel* panel = it->second.get()) {
        panel->DestroyMyself();
        panel->RemoveAtAll();
    }
    m_dicPanelList.erase(std::type_index(typeid(T)));
    std::erase(m_openOrder, std::type_index(typeid(T)));
    UnloadUnused_();
}
