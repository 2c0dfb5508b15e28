#include "ui/panel_main.h"

#include "puzzle/slot_bar.h"

// Interim panel that only hosts the bar; the real one replaces it.
PanelMain::PanelMain() {
    ABpath("Panel/PanelMain");
}
PanelMain::~PanelMain() = default;

std::optional<BoxMoveData> PanelMain::Get3DPos(const BoxData3DPtr& type) {
    return boxHandle ? boxHandle->Get3DPos(type) : std::nullopt;
}
void PanelMain::AddBox(const BoxData3DPtr& data) {
    if (boxHandle) boxHandle->AddBox(data);
}
void PanelMain::ResetBox() {
    if (boxHandle) boxHandle->ResetBox();
}
void PanelMain::ClearBox() {
    if (boxHandle) boxHandle->BoxClear();
}
void PanelMain::RefreshLevel() {}
void PanelMain::RefreshTipsUser() {}
