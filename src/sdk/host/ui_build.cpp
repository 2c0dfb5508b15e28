/*
 * Builds the host's screens out of engine objects. Stretch, Box and Span each make a named child
 * and set its rectangle; Fill and Label then add what is drawn on it, and AddButton combines these
 * into a clickable box. The returned pointers refer to objects and components created through the
 * engine, and DestroyChild removes such a child again by its name.
 */
#include "sdk/host/ui_build.h"

#include "engine/engine.h"

namespace sdk_host::ui {

namespace {

engine::SceneObject* Child(engine::SceneObject* parent, const std::string& name) {
    return engine::world().CreateObject(name, parent, true);
}

// The cast is unchecked, so the object's transform must really be a RectTransform; the callers
// here pass what Child has just made.
engine::RectTransform* RectOf(engine::SceneObject* o) {
    return static_cast<engine::RectTransform*>(o->transform());
}

} // namespace

engine::SceneObject* Stretch(engine::SceneObject* parent, const std::string& name, float inset) {
    engine::SceneObject* o = Child(parent, name);
    engine::RectTransform* r = RectOf(o);
    r->anchorMin = glm::vec2(0.0f);
    r->anchorMax = glm::vec2(1.0f);
    r->anchoredPosition = glm::vec2(0.0f);
    // sizeDelta is relative to the anchored area, here the whole parent: an inset of 12 gives -24
    // on each axis, 12 for either side.
    r->sizeDelta = glm::vec2(-2.0f * inset);
    return o;
}

engine::SceneObject* Box(engine::SceneObject* parent, const std::string& name, glm::vec2 anchor,
                         glm::vec2 position, glm::vec2 size) {
    engine::SceneObject* o = Child(parent, name);
    engine::RectTransform* r = RectOf(o);
    // With both anchors on one point the anchored area is empty, so sizeDelta is the size itself
    // and does not follow the parent's.
    r->anchorMin = r->anchorMax = anchor;
    r->anchoredPosition = position;
    r->sizeDelta = size;
    return o;
}

engine::SceneObject* Span(engine::SceneObject* parent, const std::string& name, glm::vec2 anchorMin,
                          glm::vec2 anchorMax) {
    engine::SceneObject* o = Child(parent, name);
    engine::RectTransform* r = RectOf(o);
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    // Zero offset and size keep the edges on the anchors: (0, 0) to (1, 0.5) covers the full width
    // and half the height.
    r->anchoredPosition = glm::vec2(0.0f);
    r->sizeDelta = glm::vec2(0.0f);
    return o;
}

engine::Image* Fill(engine::SceneObject* o, glm::vec4 color, const char* picture) {
    auto* image = o->AddComponent<engine::Image>();
    image->color = color;
    // Without a picture name no texture is set and the colour alone fills the rectangle.
    if (picture) image->texture = engine::resources().Load<engine::Texture>(picture);
    return image;
}

engine::Text* Label(engine::SceneObject* o, const std::string& text, int fontSize, glm::vec4 color,
                    engine::TextAnchor alignment, bool bold) {
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = alignment;
    t->bold = bold;
    // Labels never stand between the pointer and a button.
    t->raycastTarget = false;
    return t;
}

// The child is always called "Text", so a second call on the same parent adds another child of
// that name.
engine::Text* LabelIn(engine::SceneObject* parent, const std::string& text, int fontSize, glm::vec4 color,
                      bool bold) {
    return Label(Stretch(parent, "Text", 12.0f), text, fontSize, color, engine::TextAnchor::MiddleCenter,
                 bold);
}

engine::Button* AddButton(engine::SceneObject* parent, const std::string& name, const std::string& label,
                          glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec4 color,
                          std::function<void()> onClick) {
    engine::SceneObject* o = Box(parent, name, anchor, position, size);
    Fill(o, color, kButtonPicture);
    auto* button = o->AddComponent<engine::Button>();
    // The listener keeps the callback for as long as it exists. An empty `onClick` would not fail
    // here but throw std::bad_function_call at the click.
    button->onClick.AddListener([f = std::move(onClick)] { f(); });
    LabelIn(o, label, 44, kInk, true);
    return button;
}

// A null parent or an unknown name does nothing. One call destroys at most one child, even if
// several share the name.
void DestroyChild(engine::SceneObject* parent, const std::string& name) {
    if (!parent) return;
    if (engine::SceneObject* o = parent->FindChild(name)) engine::world().Destroy(o);
}

} // namespace sdk_host::ui
