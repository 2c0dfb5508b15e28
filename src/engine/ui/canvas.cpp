/*
 * Fits each canvas rectangle to the screen and lists the canvases to draw. Refresh recomputes the
 * whole fit from the current screen size, so it can be called repeatedly and in any order with
 * Update. InDrawOrder walks the scene from its roots, then sorts what it found.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/json_util.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Canvas::Configure(const nlohmann::json& j, const PathResolver&) {
    sortOrder = json_util::Int(j, "sortOrder", sortOrder);
}

RectTransform* Canvas::rectTransform() const {
    Transform* t = transform();
    return t && t->isRect() ? static_cast<RectTransform*>(t) : nullptr;
}

float Canvas::scaleFactor() const {
    return screen().uiScale();
}

void Canvas::Awake() {
    if (!rectTransform()) log().Warning("canvas " + gameObject()->path() + " has no rect transform");
    Refresh();
}

void Canvas::Refresh() {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const Screen& s = screen();
    const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    // A screen without area would divide by zero below; the last layout is kept instead.
    if (w <= 0.0f || h <= 0.0f) return;
    const float scale = scaleFactor();
    rt->pivot = glm::vec2(0.5f);
    // A 540 by 960 screen gives 1080 by 1920 units, since 960 * 1080 / 540 = 1920.
    rt->sizeDelta = glm::vec2(kReferenceWidth, h * kReferenceWidth / w);
    // The pivot is the centre, so the rectangle is placed by the middle of the screen.
    rt->SetLocalPosition(glm::vec3(w * 0.5f, h * 0.5f, 0.0f));
    rt->SetLocalScale(glm::vec3(scale, scale, 1.0f));
}

namespace {

void CollectCanvases(const SceneObject& o, std::vector<Canvas*>& out) {
    if (!o.activeSelf()) return;
    if (auto* c = o.GetComponent<Canvas>()) {
        // A switched-off canvas hides its whole tree.
        if (c->enabled()) out.push_back(c);
        // The walk stops at the first canvas on a branch, enabled or not, so nested ones are never
        // listed separately.
        return;
    }
    for (int i = 0; i < o.childCount(); ++i)
        CollectCanvases(*o.child(i), out);
}

} // namespace

std::vector<Canvas*> Canvas::InDrawOrder() {
    std::vector<Canvas*> out;
    for (const auto& root : world().roots())
        CollectCanvases(*root, out);
    // The sort must be stable: canvases with equal order keep the scene order of the walk.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

} // namespace engine
