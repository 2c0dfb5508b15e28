#include "ui/ui_manager.h"

#include "engine/engine.h"
#include "engine/statics.h"
#include "engine/ui/rect_transform.h"
#include "shell/main_mono.h"

UIManager& UIManager::Instance() {
    return engine::StaticInstance<UIManager>::Get();
}

engine::SceneObject* UIManager::CreatePanel(const std::string& path, panelLevel level) {
    return CreatePanel_(path, level);
}

engine::SceneObject* UIManager::CreatePanel_(const std::string& path, panelLevel level) {
    auto t = engine::resources().Load<engine::Template>(path);
    engine::Transform* canvas = Com ? Com->m_tranCanvas.get() : nullptr;
    if (!t || !canvas) {
        engine::log().Warning("UIManager __Createpanel :" + path + " is not find");
        return nullptr;
    }
    engine::SceneObject* go = engine::resources().Instantiate(*t, canvas);
    if (!go) return nullptr;
    const char* layer = level == panelLevel::Tips ? "Tips" : "Normal";
    if (engine::Transform* parent = canvas->Find(layer)) go->transform()->SetParent(parent, false);
    if (auto* rect = dynamic_cast<engine::RectTransform*>(go->transform()))
        rect->anchoredPosition = glm::vec2(0.0f);
    return go;
}

void UIManager::ClearBox() {
    // Reaches the slot bar once the in-level panel can be opened.
}

void UIManager::UnloadUnused_() {
    engine::resources().UnloadUnused();
}
