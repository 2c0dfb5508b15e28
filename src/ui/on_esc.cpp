#include "ui/on_esc.h"

#include "engine/engine.h"
#include "sdk/sdk_guard.h"
#include "sdk/zo_game.h"
#include "sdk/zo_games.h"

bool OnEsc::IsAndroidPlatform(const std::string& platformName) {
    return !platformName.empty() && platformName != kDesktopPlatform;
}

void OnEsc::Awake() {
    gameObject()->SetPersistent(true);
    if (gameObject()->parent())
        engine::log().Warning("OnEsc on " + gameObject()->path() +
                              " is not on a root object, so it goes with its scene");
}

void OnEsc::Update() {
    // The key first: the platform is a call into the SDK, worth making only on a press.
    if (!engine::input().GetKeyDown("Escape")) return;
    if (!IsAndroidPlatform(ZoGame::GetPlatformName())) return;
    // A library without the dialog is logged; the game goes on.
    SdkGuard([] {
        ZoGames::openExitGame([](bool isConfirmExit) {
            if (isConfirmExit && engine::Engine::Exists()) engine::engine().Quit();
        });
    });
}
