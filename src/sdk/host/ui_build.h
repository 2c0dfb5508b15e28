#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "engine/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

// Building blocks of the SDK host's screens, made from the engine's UI objects. Sizes and
// positions are reference units of the 1080-wide canvas.
namespace sdk_host::ui {

inline const glm::vec4 kWhite{1.0f};
inline const glm::vec4 kInk{0.24f, 0.18f, 0.14f, 1.0f};
inline const glm::vec4 kBackdrop{0.0f, 0.0f, 0.0f, 0.6f};
inline const glm::vec4 kAdvertGrey{0.92f, 0.92f, 0.90f, 1.0f};
inline const glm::vec4 kGold{1.0f, 0.78f, 0.25f, 1.0f};
inline const glm::vec4 kGreen{0.45f, 0.78f, 0.45f, 1.0f};
inline const glm::vec4 kRed{0.95f, 0.48f, 0.42f, 1.0f};
inline const glm::vec4 kGrey{0.70f, 0.72f, 0.76f, 1.0f};

// The game's own pictures, when its art is there; plain rectangles otherwise.
inline constexpr const char* kPanelPicture = "UI/Panel";
inline constexpr const char* kButtonPicture = "UI/Button";

// A child that fills its parent, inset by `inset` on every side.
engine::SceneObject* Stretch(engine::SceneObject* parent, const std::string& name, float inset = 0.0f);
// A child of a fixed size placed at `position` from the anchor point `anchor` of its parent.
engine::SceneObject* Box(engine::SceneObject* parent, const std::string& name, glm::vec2 anchor,
                         glm::vec2 position, glm::vec2 size);
// A child spanning the anchor rectangle [anchorMin, anchorMax] of its parent.
engine::SceneObject* Span(engine::SceneObject* parent, const std::string& name, glm::vec2 anchorMin,
                          glm::vec2 anchorMax);

engine::Image* Fill(engine::SceneObject* o, glm::vec4 color, const char* picture = nullptr);
engine::Text* Label(engine::SceneObject* o, const std::string& text, int fontSize, glm::vec4 color,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter, bool bold = false);
// A text filling its own new child, so a coloured parent can carry it.
engine::Text* LabelIn(engine::SceneObject* parent, const std::string& text, int fontSize, glm::vec4 color,
                      bool bold = false);
// A tinted button with a label; `onClick` runs on the main thread when it is clicked.
engine::Button* AddButton(engine::SceneObject* parent, const std::string& name, const std::string& label,
                          glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec4 color,
                          std::function<void()> onClick);

// Destroys a child of `parent` by name, if it is there.
void DestroyChild(engine::SceneObject* parent, const std::string& name);

} // namespace sdk_host::ui
