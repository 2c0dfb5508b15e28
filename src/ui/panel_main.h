#pragma once

#include <memory>
#include <optional>

#include "puzzle/box_data_3d.h"
#include "ui/base_panel.h"

class PanelBoxHandle;

// PanelMain: the in-level panel: level caption, skill buttons with their counts, the clear
// button, restart and settings, and the slot bar it hosts.
class PanelMain : public BasePanel {
public:
    PanelMain();
    ~PanelMain() override;

    // Reached through the panel manager.
    std::optional<BoxMoveData> Get3DPos(const BoxData3DPtr& type);
    void AddBox(const BoxData3DPtr& data);
    void ResetBox();
    void ClearBox();
    void RefreshLevel();
    void RefreshTipsUser();

    std::unique_ptr<PanelBoxHandle> boxHandle;
};
