/*
 * Supplies the loss base's exit step by naming PanelFail2 as the panel to leave.
 */
#include "ui/panel_fail2.h"

#include "ui/leave_level.h"

void PanelFail2::LeaveForHall_() {
    LeaveLevelForHall<PanelFail2>();
}
