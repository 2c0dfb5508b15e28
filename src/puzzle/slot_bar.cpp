#include "puzzle/slot_bar.h"

#include "engine/ui/animator.h"
#include "engine/ui/image.h"

// Interim bar that takes nothing, so that the in-level panel links; the real one replaces it.
PanelBoxHandle::PanelBoxHandle() = default;
PanelBoxHandle::~PanelBoxHandle() = default;
void PanelBoxHandle::Init(engine::Transform*) {}
std::optional<BoxMoveData> PanelBoxHandle::Get3DPos(const BoxData3DPtr&) {
    return std::nullopt;
}
void PanelBoxHandle::AddBox(const BoxData3DPtr&) {}
void PanelBoxHandle::ResetBox() {}
void PanelBoxHandle::ReturnBox() {}
void PanelBoxHandle::FindBox() {}
void PanelBoxHandle::TryBoxClear() {}
void PanelBoxHandle::BoxClear() {}
bool PanelBoxHandle::CanSkills() const {
    return false;
}
void PanelBoxHandle::ShowLog() const {}
void PanelBoxHandle::TestFunc() {}
void PanelBoxHandle::RemoveAtAll() {}
