#pragma once

#include "engine/object.h"
#include "ui/base_panel.h"

namespace engine {
class Image;
class Text;
} // namespace engine

// PanelLoad: the loading screen that counts to 100 % and hands over to the hall.
class PanelLoad : public BasePanel {
public:
    static constexpr float kSeconds = 2.0f;

    PanelLoad() { ABpath("Panel/PanelLoad"); }

    // The counter as the loading text shows it: one decimal and a percent sign.
    static std::string ProgressText(float percent);

    engine::Ref<engine::Image> progress;
    engine::Ref<engine::Text> txt;

protected:
    void OnInit_() override;
};
