/*
 * Shows a two-second loading count and then swaps itself for the hall. The count is for show: the
 * swap hangs on a separate delay of the same length, not on the counter reaching 100.
 */
#include "ui/panel_load.h"

#include "engine/number_text.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "shell/tools_manager.h"
#include "ui/panel_hall.h"
#include "ui/ui_manager.h"

std::string PanelLoad::ProgressText(float percent) {
    return engine::OneDecimal(percent) + "%";
}

void PanelLoad::OnInit_() {
    progress = ChildComponent<engine::Image>("Progress");
    txt = ChildComponent<engine::Text>("Text");
    ToolsManager& tools = ToolsManager::Instance();
    tools.DelayCall(kSeconds, engine::Callback::Bound(this, [] {
                        // The hall is shown before this panel is hidden, and the callback holds no
                        // pointer to the panel it closes.
                        UIManager::Instance().ShowPanel<PanelHall>(panelLevel::Normal);
                        UIManager::Instance().HidePanel<PanelLoad>();
                    }));
    tools
        .NumChange(0.0f, 100.0f, kSeconds,
                   [this](float value) {
                       if (engine::Text* t = txt.get()) t->text = ProgressText(value);
                       // The fill runs from 0 to 1: a value of 50 gives "50.0%" and a fill of 0.5.
                       if (engine::Image* i = progress.get()) i->SetFillAmount(value / 100.0f);
                   })
        .BindTo(this);
}
