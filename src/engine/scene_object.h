#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/scene_changes.h"

namespace engine {

class SceneObject;
class Transform;

// Resolves object paths written in a template to the objects built from it.
class PathResolver {
public:
    virtual ~PathResolver() = default;
    // Path relative to the template's root; "" is the root itself.
    virtual SceneObject* Resolve(std::string_view path) const = 0;
};

class Component : public Object {
public:
    Component() = default;
    // A copy is a new object with the same settings and no owner.
    Component(const Component& other) : Object(), owner_(nullptr) { (void)other; }

    SceneObject* gameObject() const { return owner_; }
    Transform* transform() const;

    // Short type name shown by tools ("MeshRenderer", "Button", ...).
    virtual const char* kind() const = 0;
    // Reads the settings written for this component in a template.
    virtual void Configure(const nlohmann::json& j, const PathResolver& paths);
    // A copy for Instantiate of a live object.
    virtual std::unique_ptr<Component> Clone() const = 0;

protected:
    friend class SceneObject;
    virtual void OnAttached() {}
    SceneObject* owner_ = nullptr;
};

template <class Self, class Base = Component>
class ComponentOf : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
};

// Position, rotation and scale relative to the parent object.
class Transform : public Component {
public:
    const char* kind() const override { return "Transform"; }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Transform>(*this); }
    void Configure(const nlohmann::json& j, const PathResolver& paths) override;

    virtual glm::vec3 localPosition() const { return localPosition_; }
    virtual void SetLocalPosition(const glm::vec3& p) { Change(localPosition_, p); }
    glm::quat localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q) { Change(localRotation_, q); }
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) { Change(localScale_, s); }
    // Degrees, applied z, then x, then y.
    void SetLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 localEulerAngles() const;
    // Turns by Euler angles (degrees) about its own axes.
    void Rotate(const glm::vec3& degrees);

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorld() const;
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& world);
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 TransformPoint(const glm::vec3& local) const;

    // Hierarchy, forwarded to the owning object.
    Transform* parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetAsLastSibling();

    static glm::quat FromEuler(const glm::vec3& degrees);
    // True for the rectangle transforms of UI objects.
    virtual bool isRect() const { return false; }

protected:
    // Every move goes through here, so that a frame that moved nothing is not drawn.
    template <class V>
    static void Change(V& field, const V& value) {
        if (field != value) {
            field = value;
            SceneChanges::Content();
        }
    }

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
};

class Behaviour;

// A node of the scene: a name, an active flag, a transform, components and children.
class SceneObject : public Object {
public:
    explicit SceneObject(std::string name, bool rectTransform = false);
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    // True once the object is part of the scene (not a tree being built).
    bool inWorld() const { return inWorld_; }
    void SetName(std::string name) { name_ = std::move(name); }
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    int layer() const { return layer_; }
    void SetLayer(int layer) {
        if (layer_ != layer) SceneChanges::Content();
        layer_ = layer;
    }
    // Kept across scene loads.
    bool persistent() const { return persistent_; }
    void SetPersistent(bool p) { persistent_ = p; }

    Transform* transform() const { return transform_; }
    SceneObject* parent() const { return parent_; }
    // Moves this object under `parent` (nullptr: a scene root).
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    SceneObject* child(int i) const { return children_[static_cast<std::size_t>(i)].get(); }
    // A '/'-separated path of child names below this object.
    SceneObject* Find(std::string_view path) const;
    SceneObject* FindChild(std::string_view name) const;
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    std::string path() const;

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    Component* Attach(std::unique_ptr<Component> c);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (const auto& ch : children_)
            ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Deep copy: the object, its components and children, placed nowhere yet.
    std::unique_ptr<SceneObject> Clone() const;
    // Appends a child to an object that is not in the scene yet (building a tree).
    void AddBuiltChild(std::unique_ptr<SceneObject> child);

private:
    friend class World;
    friend class Transform;
    void NotifyActiveChanged(bool wasActive);

    std::string name_;
    bool active_ = true;
    // Whether this object and all above it are active, as of a structure count: asked every
    // frame for every behaviour, and it only changes when the tree does.
    mutable std::uint64_t activeKnownAt_ = 0;
    mutable bool activeKnown_ = true;
    bool persistent_ = false;
    bool inWorld_ = false;
    int layer_ = 0;
    SceneObject* parent_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
};

// The object that a template's setting `key` names by its path. An absent, empty or non-text
// setting names none; a path that finds no object gives none too, with a warning when `owner`
// (the component's kind, for the message) is given.
SceneObject* ResolveObject(const nlohmann::json& j, const char* key, const PathResolver& paths,
                           const char* owner = nullptr);

// The component T of that object, or null.
template <class T>
T* ResolveComponent(const nlohmann::json& j, const char* key, const PathResolver& paths,
                    const char* owner = nullptr) {
    SceneObject* o = ResolveObject(j, key, paths, owner);
    return o ? o->GetComponent<T>() : nullptr;
}

} // namespace engine
