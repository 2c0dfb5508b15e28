/*
 * Moves play between levels: the current level number lives in the settings, and one
 * SingleLevelHandle does the entering and leaving. Init creates that handle, so it must run before
 * the other calls.
 */
#include "puzzle/customs_handle.h"

#include "engine/engine.h"
#include "puzzle/level_keys.h"
#include "puzzle/single_level_handle.h"

CustomsHandle::CustomsHandle(MainMono* com) : Com(com) {}
CustomsHandle::~CustomsHandle() = default;

void CustomsHandle::Init() {
    SLH = std::make_unique<SingleLevelHandle>();
    SLH->Com = Com;
}

void CustomsHandle::EnterGame() {
    SLH->EnterGame(engine::settings().GetInt(level_keys::kCurLevel));
}

void CustomsHandle::EnterNext() {
    // Stored first, because EnterGame reads the level back from the settings.
    engine::settings().SetInt(level_keys::kCurLevel, engine::settings().GetInt(level_keys::kCurLevel) + 1);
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
