#pragma once

#include <string>
#include <string_view>

#include "engine/behaviour.h"
#include "engine/ui/child_ref.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace engine {

class EventSystem;

// A one-line text entry. A click on it gives it the keyboard; typed text and Backspace then
// edit it until a click elsewhere or Return.
class InputField : public ComponentOf<InputField, Behaviour> {
public:
    InputField() = default;
    // Listeners belong to whoever added them, so a copy starts with none.
    InputField(const InputField& other);

    const char* kind() const override { return "InputField"; }
    void Configure(const nlohmann::json& j, const PathResolver& paths) override;
    // The shown text's own settings are read after this component's.
    void Awake() override { ShowText(); }
    void OnDisable() override { focused_ = false; }

    const std::string& text() const { return text_; }
    // Cut to the character limit; listeners hear of a change.
    void SetText(std::string text);
    // Typed text; control characters are dropped.
    void Append(std::string_view typed);
    // Removes the last character (not the last byte).
    void Backspace();

    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    bool isFocused() const { return focused_; }

    // Shows the text, or the placeholder while the text is empty.
    Text* textComponent() const { return textComponent_.Get(gameObject()); }
    void SetTextComponent(Text* t);

    std::string placeholder; // a template may name it by "placeholderId" (see Text)
    int characterLimit = 0;  // in characters; 0 is no limit
    bool interactable = true;
    UiEvent<const std::string&> onValueChanged;

private:
    friend class EventSystem;
    void ShowText();

    std::string text_;
    bool focused_ = false;
    ChildRef<Text> textComponent_;
};

} // namespace engine
