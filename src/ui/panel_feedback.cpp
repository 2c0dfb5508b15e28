/*
 * Takes the feedback form from typed text to a saved entry. Submit_ asks Keep_ to store the two
 * fields and closes the form when that returns true; on failure a toast appears and the form
 * stays. While it is open, an update callback recolours the field frames by focus, so RemoveAtAll_
 * has to undo that registration along with the button listeners.
 */
#include "ui/panel_feedback.h"

#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "sdk/zo_game.h"
#include "shell/main_manager.h"
#include "shell/tools_manager.h"
#include "ui/feedback_box.h"
#include "ui/ui_manager.h"

namespace {

std::string Typed(const engine::InputField* field) {
    return field ? field->text() : std::string();
}

// An empty string is blank too, since the search finds nothing in it; a line break counts as
// content.
bool Blank(const std::string& s) {
    return s.find_first_not_of(" \t") == std::string::npos;
}

void Frame(engine::InputField* field, const glm::vec4& color) {
    // A missing field or a field without an image is passed over.
    if (auto* frame = field ? field->gameObject()->GetComponent<engine::Image>() : nullptr)
        frame->color = color;
}

} // namespace

void PanelFeedback::OnInit_() {
    m_btnSubmit = ChildComponent<engine::Button>("window/btnSubmit");
    m_btnCloseBtn = ChildComponent<engine::Button>("window/btnClose");
    m_inputTitle = ChildComponent<engine::InputField>("window/title");
    m_inputDescription = ChildComponent<engine::InputField>("window/description");
    // The title's starting colour becomes the resting colour of both fields; without an image
    // there, the default of m_frameColor stays.
    if (auto* frame = ChildComponent<engine::Image>("window/title")) m_frameColor = frame->color;
}

std::vector<engine::Button*> PanelFeedback::CloseButtons() const {
    return {m_btnCloseBtn.get()};
}

void PanelFeedback::AddEvent_() {
    BasePanel::AddEvent_();
    if (m_btnSubmit) m_btnSubmit->onClick.AddListener(engine::Callback::Of<&PanelFeedback::Submit_>(this));
    if (m_btnCloseBtn) m_btnCloseBtn->onClick.AddListener(engine::Callback::Of<&PanelFeedback::Close_>(this));
    MainManager::Instance().RegisterUpdate(engine::Callback::Of<&PanelFeedback::Update_>(this));
}

// The callbacks must name the same methods and object as in AddEvent_, or the removal has nothing
// to match.
void PanelFeedback::RemoveAtAll_() {
    if (m_btnSubmit) m_btnSubmit->onClick.RemoveListener(engine::Callback::Of<&PanelFeedback::Submit_>(this));
    if (m_btnCloseBtn)
        m_btnCloseBtn->onClick.RemoveListener(engine::Callback::Of<&PanelFeedback::Close_>(this));
    MainManager::Instance().UnregisterUpdate(engine::Callback::Of<&PanelFeedback::Update_>(this));
}

void PanelFeedback::Update_() {
    for (engine::InputField* field : {m_inputTitle.get(), m_inputDescription.get()})
        if (field) Frame(field, field->isFocused() ? kFocusFrame : m_frameColor);
}

bool PanelFeedback::Keep_() {
    const FeedbackEntry entry{Typed(m_inputTitle.get()), Typed(m_inputDescription.get()),
                              feedback_box::LocalTimeNow(), feedback_box::GameVersion(),
                              feedback_box::RunRecording()};
    // True here means that nothing failed, not that something was saved: a blank form is thanked
    // and closed without a write. Text in either field is enough to go on to Save.
    if (Blank(entry.title) && Blank(entry.description)) return true;
    std::string error;
    // Save signals failure by an empty result and leaves the reason in error.
    if (!feedback_box::Save(engine::engine().config().dataDir, entry, &error).empty()) return true;
    engine::log().Error("feedback not kept: " + error);
    return false;
}

void PanelFeedback::Submit_() {
    // The thanks is only said of a submission that was kept; otherwise the form stays open
    // with what was typed, so nothing is lost.
    if (!Keep_()) {
        ZoGame::ShowToast(engine::texts().Get(kNotSaved));
        ToolsManager::Instance().PlayAudio(0, false, 1);
        return;
    }
    ZoGame::ShowToast(engine::texts().Get(kThanks));
    // Closing ends this object: nothing below may touch it.
    Close_();
    ToolsManager::Instance().PlayAudio(0, false, 1);
}

void PanelFeedback::Close_() {
    UIManager::Instance().HidePanel<PanelFeedback>();
    ToolsManager::Instance().PlayAudio(0, false, 1);
}
