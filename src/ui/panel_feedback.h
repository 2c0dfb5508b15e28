#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/object.h"
#include "ui/base_panel.h"

namespace engine {
class Button;
class InputField;
} // namespace engine

// PanelFeedback: the feedback form. A submission is kept in the data folder (see
// feedback_box.h) before the form thanks the player; it is sent nowhere.
class PanelFeedback : public BasePanel {
public:
    PanelFeedback() { ABpath("Panel/PanelFeedback"); }
    std::vector<engine::Button*> CloseButtons() const override;

    // Toasts, by text id.
    static constexpr const char* kThanks = "feedback.thanks";
    static constexpr const char* kNotSaved = "feedback.notSaved";
    // The frame of the field that has the keyboard.
    static constexpr glm::vec4 kFocusFrame{0.38f, 0.62f, 0.95f, 1.0f};

    engine::Ref<engine::Button> m_btnSubmit;
    engine::Ref<engine::Button> m_btnCloseBtn;
    engine::Ref<engine::InputField> m_inputTitle;
    engine::Ref<engine::InputField> m_inputDescription;

protected:
    void OnInit_() override;
    void AddEvent_() override;
    void RemoveAtAll_() override;

private:
    void Submit_();
    void Close_();
    // Shows which field has the keyboard by its frame.
    void Update_();
    // Keeps what was typed; false when it could not be written. Blank forms keep nothing.
    bool Keep_();

    glm::vec4 m_frameColor{1.0f};
};
