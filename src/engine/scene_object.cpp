/*
 * Implements the scene tree: objects own their components and children, and a transform reaches
 * its relatives through the object that owns it. World poses are worked out on request by
 * recursing up the parents, so nothing needs refreshing after a move. Reparenting and reordering
 * detach the object from the world and insert it again, while Clone and AddBuiltChild put trees
 * together without the world. The structure count in SceneChanges decides when an object's cached
 * active state is worked out anew.
 */
#include "engine/scene_object.h"

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/json_util.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"

namespace engine {

Transform* Component::transform() const {
    return owner_ ? owner_->transform() : nullptr;
}

void Component::Configure(const nlohmann::json&, const PathResolver&) {}

SceneObject* ResolveObject(const nlohmann::json& j, const char* key, const PathResolver& paths,
                           const char* owner) {
    const std::string path = json_util::String(j, key);
    if (path.empty()) return nullptr;
    SceneObject* o = paths.Resolve(path);
    if (!o && owner) log().Warning(std::string(owner) + ": no object at \"" + path + "\" for " + key);
    return o;
}

// ---- Transform

glm::quat Transform::FromEuler(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    Change(localRotation_, FromEuler(degrees));
}

void Transform::Rotate(const glm::vec3& degrees) {
    // Renormalised: a turn applied every frame would otherwise drift off unit length.
    Change(localRotation_, glm::normalize(localRotation_ * FromEuler(degrees)));
}

glm::vec3 Transform::localEulerAngles() const {
    // Inverse of y * x * z.
    const glm::mat3 m = glm::mat3_cast(localRotation_);
    // glm indexes the column first; for y * x * z, the entry m[2][1] is -sin(x).
    const float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin would give NaN.
    float x = std::asin(std::clamp(sx, -1.0f, 1.0f));
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x near 90 or -90 degrees, y and z turn about the same axis and can't be told apart,
        // so z is set to 0 and y takes the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 e = glm::degrees(glm::vec3(x, y, z));
    // Brings negative angles into the positive range: -90 becomes 270.
    for (int i = 0; i < 3; ++i)
        if (e[i] < 0.0f) e[i] += 360.0f;
    return e;
}

void Transform::Configure(const nlohmann::json& j, const PathResolver&) {
    localPosition_ = json_util::Vec3(j, "pos", localPosition_);
    // Tested for presence because the fallback of zero angles would otherwise reset the rotation.
    if (j.contains("rot")) localRotation_ = FromEuler(json_util::Vec3(j, "rot", glm::vec3(0.0f)));
    localScale_ = json_util::Vec3(j, "scale", localScale_);
}

glm::mat4 Transform::localMatrix() const {
    // Scale acts first, then rotation, then translation. The position comes from the virtual
    // getter, so a subclass that overrides it is respected.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition());
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::localToWorld() const {
    const Transform* p = parent();
    return p ? p->localToWorld() * localMatrix() : localMatrix();
}

glm::vec3 Transform::position() const {
    const Transform* p = parent();
    // The object's own rotation and scale don't move its origin, so the parent's matrix is enough.
    return p ? glm::vec3(p->localToWorld() * glm::vec4(localPosition(), 1.0f)) : localPosition();
}

void Transform::SetPosition(const glm::vec3& world) {
    const Transform* p = parent();
    // Needs an invertible parent matrix, so no scale of zero above this object. Under an unrotated
    // parent at x = 10 with scale 2, world x = 14 becomes local x = 2.
    SetLocalPosition(p ? glm::vec3(glm::inverse(p->localToWorld()) * glm::vec4(world, 1.0f)) : world);
}

glm::quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const glm::quat& world) {
    const Transform* p = parent();
    // Cancels the parent's rotation, so that rotation() multiplies back to the requested one.
    Change(localRotation_, p ? glm::inverse(p->rotation()) * world : world);
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(FromEuler(degrees));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

Transform* Transform::parent() const {
    SceneObject* p = owner_ ? owner_->parent() : nullptr;
    return p ? p->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (owner_) owner_->SetParent(parent ? parent->gameObject() : nullptr, worldPositionStays);
}

int Transform::childCount() const {
    return owner_ ? owner_->childCount() : 0;
}

Transform* Transform::GetChild(int index) const {
    // The range is checked here because SceneObject::child indexes its list unchecked.
    if (!owner_ || index < 0 || index >= owner_->childCount()) return nullptr;
    return owner_->child(index)->transform();
}

Transform* Transform::Find(std::string_view path) const {
    SceneObject* o = owner_ ? owner_->Find(path) : nullptr;
    return o ? o->transform() : nullptr;
}

int Transform::GetSiblingIndex() const {
    return owner_ ? owner_->siblingIndex() : 0;
}

void Transform::SetAsLastSibling() {
    if (owner_) owner_->SetSiblingIndex(-1);
}

// ---- SceneObject

SceneObject::SceneObject(std::string name, bool rectTransform) : name_(std::move(name)) {
    std::unique_ptr<Transform> t;
    if (rectTransform)
        t = std::make_unique<RectTransform>();
    else
        t = std::make_unique<Transform>();
    // transform_ is a plain pointer to a component owned by components_. It is set before Attach
    // so that it is already valid when OnAttached runs.
    transform_ = t.get();
    Attach(std::move(t));
}

SceneObject::~SceneObject() {
    // Children first, then components, so a behaviour's OnDestroy sees a whole object.
    children_.clear();
    components_.clear();
}

bool SceneObject::activeInHierarchy() const {
    const std::uint64_t now = SceneChanges::structure();
    // The structure count starts at 1 and activeKnownAt_ at 0, so the first call computes. The
    // recursion fills the caches of the ancestors it visits too.
    if (activeKnownAt_ != now) {
        activeKnown_ = active_ && (!parent_ || parent_->activeInHierarchy());
        activeKnownAt_ = now;
    }
    return activeKnown_;
}

void SceneObject::SetActive(bool active) {
    if (active_ == active) return;
    // Read before the flag changes, since ActiveChanged needs the earlier state. The Structure()
    // call below must come before the notification, or activeInHierarchy() would still answer from
    // the cache.
    const bool was = activeInHierarchy();
    active_ = active;
    SceneChanges::Structure();
    if (Engine::Exists() && !destroyed()) world().ActiveChanged(this, was);
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this) return; // never under itself
    // The world pose must be read under the old parent, before detaching. Only position and
    // rotation are restored later; the local scale stays as it is, so the size in the world can
    // change with the new parent.
    const glm::vec3 pos = transform_->position();
    const glm::quat rot = transform_->rotation();
    const bool was = activeInHierarchy();
    World& w = world();
    auto self = w.Detach(this);
    w.Insert(std::move(self), parent);
    if (worldPositionStays) {
        transform_->SetPosition(pos);
        transform_->SetRotation(rot);
    }
    if (was != activeInHierarchy()) w.ActiveChanged(this, was);
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        // Without a slash, substr takes the whole rest and the loop ends after this name. "A/B"
        // looks up A, then B below it; an empty path gives this object itself.
        std::string_view part = path.substr(0, slash);
        at = at->FindChild(part);
        if (!at) return nullptr;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<SceneObject*>(at);
}

int SceneObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world().roots();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

// The index is applied after the object has left its list, so it counts positions among the
// remaining siblings.
void SceneObject::SetSiblingIndex(int index) {
    World& w = world();
    SceneObject* p = parent_;
    auto self = w.Detach(this);
    w.Insert(std::move(self), p, index);
}

std::string SceneObject::path() const {
    // Starts with the root's own name, unlike the paths Find takes, which begin below the object
    // searched.
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

Component* SceneObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner is set before OnAttached, so the hook can reach its object and the other
    // components.
    raw->owner_ = this;
    components_.push_back(std::move(c));
    if (inWorld_) SceneChanges::Structure();
    raw->OnAttached();
    return raw;
}

std::unique_ptr<SceneObject> SceneObject::Clone() const {
    auto copy = std::make_unique<SceneObject>(name_, transform_->isRect());
    copy->active_ = active_;
    copy->layer_ = layer_;
    // Discards the transform made by the constructor; the loop clones the original one in its
    // place and points transform_ at it. Until then transform_ must not be used.
    copy->components_.clear();
    for (const auto& c : components_) {
        auto cc = c->Clone();
        cc->owner_ = copy.get();
        if (c.get() == transform_) copy->transform_ = static_cast<Transform*>(cc.get());
        copy->components_.push_back(std::move(cc));
    }
    for (const auto& ch : children_)
        copy->AddBuiltChild(ch->Clone());
    return copy;
}

void SceneObject::AddBuiltChild(std::unique_ptr<SceneObject> child) {
    child->parent_ = this;
    // The new parent may be inactive, so any active state cached in the child's subtree has to
    // expire.
    SceneChanges::Structure();
    children_.push_back(std::move(child));
}

} // namespace engine
