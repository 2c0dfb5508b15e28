#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "ui/base_panel.h"

namespace engine {
class Button;
} // namespace engine

// PanelFailBase: what the two loss panels share: the sound of the loss, two ways back to the
// hall, and a revive button that is live only while the run's revive is unspent.
class PanelFailBase : public BasePanel {
public:
    // The round close button in the corner; the other way back is a text button.
    std::vector<engine::Button*> CloseButtons() const override;

    engine::Ref<engine::Button> m_btnClose1;
    engine::Ref<engine::Button> m_btnClose2;
    engine::Ref<engine::Button> m_btnGet;

protected:
    explicit PanelFailBase(std::string path) { ABpath(std::move(path)); }

    void OnInit_() override;
    void AddEvent_() override;
    // Closes this panel (the concrete class, as the panel manager knows it) and the level.
    virtual void LeaveForHall_() = 0;

private:
    void Close_();
};
