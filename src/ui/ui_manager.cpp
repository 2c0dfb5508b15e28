/*
 * Builds panel objects from templates on the canvas and forwards puzzle calls to the in-level
 * panel. The panel is looked up by class on each call, so no pointer to it can outlast its
 * closing. SetComponent must have supplied Com, and with it the canvas, before a panel can be
 * created.
 */
#include "ui/ui_manager.h"

#include "engine/engine.h"
#include "engine/statics.h"
#include "engine/ui/rect_transform.h"
#include "shell/main_mono.h"
#include "ui/panel_main.h"

UIManager& UIManager::Instance() {
    return engine::StaticInstance<UIManager>::Get();
}

engine::SceneObject* UIManager::CreatePanel(const std::string& path, panelLevel level) {
    auto t = engine::resources().Load<engine::Template>(path);
    engine::Transform* canvas = Com ? Com->m_tranCanvas.get() : nullptr;
    if (!t || !canvas) {
        // A missing canvas ends here with the same message as a missing template.
        engine::log().Warning("UIManager __Createpanel :" + path + " is not find");
        return nullptr;
    }
    engine::SceneObject* go = engine::resources().Instantiate(*t, canvas);
    if (!go) return nullptr;
    const char* layer = level == panelLevel::Tips ? "Tips" : "Normal";
    // The object is first made directly under the canvas and stays there if the layer is not
    // found.
    if (engine::Transform* parent = canvas->Find(layer)) go->transform()->SetParent(parent, false);
    if (auto* rect = dynamic_cast<engine::RectTransform*>(go->transform()))
        rect->anchoredPosition = glm::vec2(0.0f);
    return go;
}

std::optional<BoxMoveData> UIManager::Get3DPos(const BoxData3DPtr& type) {
    PanelMain* panel = GetPanel<PanelMain>();
    if (!panel) {
        engine::log().Info("UIManager __Get3DPos PanelMain is not find");
        return std::nullopt;
    }
    return panel->Get3DPos(type);
}

void UIManager::AddBox(const BoxData3DPtr& data) {
    PanelMain* panel = GetPanel<PanelMain>();
    if (!panel) {
        engine::log().Info("UIManager __AddBox PanelMain is not find");
        return;
    }
    panel->AddBox(data);
}

void UIManager::PanelMainBoxReset() {
    if (PanelMain* panel = GetPanel<PanelMain>()) panel->ResetBox();
}
void UIManager::ClearBox() {
    if (PanelMain* panel = GetPanel<PanelMain>()) panel->ClearBox();
}
void UIManager::RefreshLevel() {
    if (PanelMain* panel = GetPanel<PanelMain>()) panel->RefreshLevel();
}
void UIManager::RefreshTipsUser() {
    if (PanelMain* panel = GetPanel<PanelMain>()) panel->RefreshTipsUser();
}
const SkillButtons* UIManager::InLevelSkills() const {
    // The conversion to the SkillButtons base needs PanelMain's full definition, and a null panel
    // stays null.
    return GetPanel<PanelMain>();
}

std::vector<std::string> UIManager::OpenPanelNames() const {
    std::vector<std::string> names;
    // The map is sorted by type key, so the opening order has to come from m_openOrder. Panels
    // that are registered but inactive are listed too.
    for (const std::type_index& key : m_openOrder) {
        auto it = m_dicPanelList.find(key);
        if (it == m_dicPanelList.end() || !it->second) continue;
        const std::string& path = it->second->m_path;
        const std::size_t slash = path.rfind('/');
        // "Panel/PanelWin" becomes "PanelWin"; a path without a slash is used whole.
        names.push_back(slash == std::string::npos ? path : path.substr(slash + 1));
    }
    return names;
}

std::vector<engine::Button*> UIManager::CloseButtons() const {
    std::vector<engine::Button*> buttons;
    // Buttons come in the map's key order, not the order of opening.
    for (const auto& [key, panel] : m_dicPanelList)
        if (panel)
            for (engine::Button* b : panel->CloseButtons())
                if (b) buttons.push_back(b);
    return buttons;
}

// HidePanel is a template in the header; with this body here, the header can do without
// engine/engine.h.
void UIManager::UnloadUnused_() {
    engine::resources().UnloadUnused();
}
