#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/scene_object.h"

namespace engine {
class Button;
class SceneObject;
class Transform;
} // namespace engine
class MainMono;

// The layer a panel is placed under.
enum class panelLevel : std::int32_t { Normal = 0, Tips = 1 };

class IBasePanel {
public:
    virtual ~IBasePanel() = default;
};

// Base of every panel: a UI object built from the template at m_path, driven by this
// object. Panels fill in the steps of the life cycle. What a panel registers or delays with
// Callback::Of or Bound on it dies with it.
class BasePanel : public IBasePanel, public engine::Object {
public:
    void ABpath(std::string path) { m_path = std::move(path); }
    void SetLevel(panelLevel level) { m_level = level; }
    void SetCom(MainMono* com) { Com = com; }
    void Create(panelLevel level) { CreateMyself_(m_path, level); }
    void OnShow() { OnShow_(); }
    void DestroyMyself() { DestroyMyself_(); }
    void RemoveAtAll() { RemoveAtAll_(); }
    // The buttons that close this panel or a popup of it, shown or not; Escape presses the
    // topmost one that is live. Missing ones are null.
    virtual std::vector<engine::Button*> CloseButtons() const { return {}; }

    engine::Ref<engine::SceneObject> m_myGo;
    engine::Ref<engine::Transform> m_myTran;
    MainMono* Com = nullptr;
    std::string m_path;
    panelLevel m_level = panelLevel::Normal;

protected:
    // The object at `path` under the panel's root, or nullptr (also once the panel is gone).
    engine::SceneObject* Child(std::string_view path) const { return m_myGo ? m_myGo->Find(path) : nullptr; }
    template <class T>
    T* ChildComponent(std::string_view path) const {
        engine::SceneObject* o = Child(path);
        return o ? o->GetComponent<T>() : nullptr;
    }

    virtual void CreateMyself_(const std::string& path, panelLevel level);
    virtual void OnInit_() {}
    virtual void OnShow_() {}
    virtual void RemoveAtAll_() {}
    virtual void AddEvent_() {}
    virtual void OnDestroy_() {}
    virtual void DestroyMyself_();
};
