/*
 * Loads a button's settings and works out which graphic shows its state, both after a copy and
 * when none was set.
 */
#include "engine/ui/button.h"

#include "engine/json_util.h"

namespace engine {

// A target inside the other button's tree is carried over as a path and looked up under the copy
// on first use.
Button::Button(const Button& other)
    : ComponentOf(other), interactable(other.interactable),
      target_(other.target_.CopyFor(other.gameObject())) {}

void Button::Configure(const nlohmann::json& j, const PathResolver& paths) {
    interactable = json_util::Bool(j, "interactable", interactable);
    SetEnabled(json_util::Bool(j, "enabled", enabled()));
    if (std::string path = json_util::String(j, "targetGraphic"); !path.empty()) {
        SceneObject* o = paths.Resolve(path);
        // A path that resolves to nothing clears the target, so targetGraphic falls back to the
        // button's own object.
        target_.Set(o ? o->GetComponent<Graphic>() : nullptr);
    }
}

Graphic* Button::targetGraphic() const {
    if (Graphic* g = target_.Get(gameObject())) return g;
    return gameObject() ? gameObject()->GetComponent<Graphic>() : nullptr;
}

} // namespace engine
