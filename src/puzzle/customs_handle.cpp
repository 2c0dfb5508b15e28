/*
 * Reads the stored level number and passes it to a SingleLevelHandle, which does the entering and
 * leaving. Init must run before the other flow calls, because it creates that object.
 */
#include "puzzle/customs_handle.h"

#include "engine/engine.h"
#include "puzzle/common_handle.h"
#include "puzzle/level_keys.h"
#include "puzzle/single_level_handle.h"

CustomsHandle::CustomsHandle(MainMono* com) : Com(com) {}
// Defined here, where SingleLevelHandle is a complete type, as the unique_ptr needs for deleting
// it.
CustomsHandle::~CustomsHandle() = default;

int CustomsHandle::CurLevel() {
    const int level = engine::settings().GetInt(level_keys::kCurLevel);
    const int rows = static_cast<int>(CommonHandle::LevelData.size());
    if (level >= 0 && level < rows) return level;
    engine::log().Warning(std::string("settings: \"") + level_keys::kCurLevel + "\" is " +
                          std::to_string(level) + ", not a level from 0 to " + std::to_string(rows - 1) +
                          "; it is read as 0");
    return 0;
}

void CustomsHandle::Init() {
    SLH = std::make_unique<SingleLevelHandle>();
    SLH->Com = Com;
}

void CustomsHandle::EnterGame() {
    SLH->EnterGame(CurLevel());
}

void CustomsHandle::EnterNext() {
    // Stored before EnterGame reads it back. From level 77 of the 78 rows this stores 78, which
    // CurLevel reads as 0.
    engine::settings().SetInt(level_keys::kCurLevel, CurLevel() + 1);
    SLH->ExitGame();
    EnterGame();
}

void CustomsHandle::RestartGame() {
    SLH->ExitGame();
    EnterGame();
}

void CustomsHandle::ExitGame() {
    SLH->ExitGame();
}
