#include "wallet/data_manager.h"

#include "engine/statics.h"

DataManager& DataManager::Instance() {
    return engine::StaticInstance<DataManager>::Get();
}
