/*
 * Edits a UTF-8 string by whole characters and mirrors it into a text component. Append and
 * Backspace build a new string and hand it to SetText, which applies the limit, updates the
 * display and then tells listeners. Configure writes the string directly, so loading raises no
 * change event.
 */
#include "engine/ui/input_field.h"

#include "engine/engine.h"
#include "engine/json_util.h"

namespace engine {
namespace {

// UTF-8 bytes after the first of a character have the form 10xxxxxx.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte length of the first `limit` characters of UTF-8 text.
std::size_t PrefixBytes(std::string_view s, int limit) {
    int chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (IsContinuation(s[i])) continue;
        // Stops at the start of the first character too many. For "aéb" and limit 2 it returns 3,
        // as é takes two bytes.
        if (chars == limit) return i;
        ++chars;
    }
    return s.size();
}

} // namespace

// Focus is not copied, so a copy starts without the keyboard.
InputField::InputField(const InputField& other)
    : ComponentOf(other), placeholder(other.placeholder), characterLimit(other.characterLimit),
      interactable(other.interactable), text_(other.text_),
      textComponent_(other.textComponent_.CopyFor(other.gameObject())) {}

void InputField::Configure(const nlohmann::json& j, const PathResolver& paths) {
    placeholder = json_util::String(j, "placeholder", placeholder);
    // A non-empty id overrides "placeholder"; with no engine running the id itself is shown.
    if (std::string id = json_util::String(j, "placeholderId"); !id.empty())
        placeholder = Engine::Exists() ? texts().Get(id) : id;
    characterLimit = json_util::Int(j, "characterLimit", characterLimit);
    interactable = json_util::Bool(j, "interactable", interactable);
    if (std::string path = json_util::String(j, "textComponent"); !path.empty()) {
        SceneObject* o = paths.Resolve(path);
        textComponent_.Set(o ? o->GetComponent<Text>() : nullptr);
    }
    text_ = json_util::String(j, "text", text_);
    if (characterLimit > 0) text_.resize(PrefixBytes(text_, characterLimit));
    ShowText();
}

void InputField::SetText(std::string text) {
    if (characterLimit > 0) text.resize(PrefixBytes(text, characterLimit));
    // Checked after the cut, so typing into a full field notifies nobody.
    if (text == text_) return;
    text_ = std::move(text);
    ShowText();
    onValueChanged.Invoke(text_);
}

void InputField::Append(std::string_view typed) {
    std::string next = text_;
    for (char c : typed)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) next += c;
    SetText(std::move(next));
}

void InputField::Backspace() {
    if (text_.empty()) return;
    std::size_t end = text_.size() - 1;
    // Steps back over continuation bytes to the character's first byte, so no partial character
    // remains.
    while (end > 0 && IsContinuation(text_[end]))
        --end;
    SetText(text_.substr(0, end));
}

void InputField::SetTextComponent(Text* t) {
    textComponent_.Set(t);
    ShowText();
}

void InputField::ShowText() {
    if (Text* t = textComponent()) t->text = text_.empty() ? placeholder : text_;
}

} // namespace engine
