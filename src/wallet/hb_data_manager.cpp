#include "wallet/hb_data_manager.h"

// Interim: the record keeps its defaults until the saved state is read and written.
void HB_DataManager::Init() {}
void HB_DataManager::SaveByJson() {}
bool HB_DataManager::isTheOtherDay() const {
    return data.year == 0;
}
void HB_DataManager::SaveTime() {}
void HB_DataManager::LaunchRefresh() {}
