#include "ui/on_esc.h"

#include <vector>

#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "sdk/sdk_guard.h"
#include "sdk/zo_game.h"
#include "sdk/zo_games.h"
#include "ui/ui_manager.h"

namespace {

// The sibling indices from the root down to `o`: of two objects on one canvas, the one with
// the greater path is drawn later, above the other.
std::vector<int> DrawPath(const engine::SceneObject& o) {
    std::vector<int> path;
    for (const engine::SceneObject* at = &o; at; at = at->parent())
        path.push_back(at->siblingIndex());
    return {path.rbegin(), path.rend()};
}

} // namespace

bool OnEsc::IsAndroidPlatform(const std::string& platformName) {
    return !platformName.empty() && platformName != kDesktopPlatform;
}

bool OnEsc::CloseTopmost() {
    engine::Button* top = nullptr;
    std::vector<int> topPath;
    for (engine::Button* b : UIManager::Instance().CloseButtons()) {
        if (!b->IsInteractable()) continue; // a hidden popup's
        std::vector<int> path = DrawPath(*b->gameObject());
        if (!top || path > topPath) {
            top = b;
            topPath = std::move(path);
        }
    }
    // Only the topmost, and only if a click would reach it.
    return top && engine::engine().eventSystem().Press(top);
}

void OnEsc::Awake() {
    gameObject()->SetPersistent(true);
    if (gameObject()->parent())
        engine::log().Warning("OnEsc on " + gameObject()->path() +
                              " is not on a root object, so it goes with its scene");
}

void OnEsc::Update() {
    const engine::Input& in = engine::input();
    const bool escape = in.GetKeyDown(kEscapeKey);
    if (!escape && !in.GetKeyDown(kBackKey)) return;
    // A phone's back key leaves the popups to the player's fingers, as it always has.
    if (escape && CloseTopmost()) return;
    AskExit_();
}

void OnEsc::AskExit_() {
    // The platform is a call into the SDK, worth making only on a press.
    if (!IsAndroidPlatform(ZoGame::GetPlatformName())) return;
    // A library without the dialog is logged; the game goes on.
    SdkGuard([] {
        ZoGames::openExitGame([](bool isConfirmExit) {
            if (isConfirmExit && engine::Engine::Exists()) engine::engine().Quit();
        });
    });
}
