/*
 * Brings up the main scene: takes its references from the configuration, writes first-run defaults
 * if needed, starts the managers and opens the first panel. From then on it drives the game
 * manager at two rates, the update list each frame and the one-second list from an endless
 * routine. The order in Start matters: settings are written before the managers start, and each
 * manager is given this object before its Init.
 */
#include "shell/main_mono.h"

#include <nlohmann/json.hpp>

#include "engine/audio_source.h"
#include "engine/calendar.h"
#include "engine/engine.h"
#include "engine/json_util.h"
#include "engine/resources.h"
#include "puzzle/level_keys.h"
#include "shell/first_run.h"
#include "shell/game_loder.h"
#include "shell/game_options.h"
#include "shell/main_manager.h"
#include "shell/tools_manager.h"
#include "ui/panel_load.h"
#include "ui/ui_behaviours.h"
#include "ui/ui_manager.h"
#include "wallet/data_manager.h"
#include "wallet/wallet_keys.h"

void MainMono::Configure(const nlohmann::json& j, const engine::PathResolver& paths) {
    m_tranCanvas = engine::ResolveComponent<engine::Transform>(j, "m_tranCanvas", paths);
    m_tranEffectGroup = engine::ResolveComponent<engine::Transform>(j, "m_tranEffectGroup", paths);
    m_auBG = engine::ResolveComponent<engine::AudioSource>(j, "m_auBG", paths);
    m_auFront = engine::ResolveComponent<engine::AudioSource>(j, "m_auFront", paths);
    m_auFrontLoop = engine::ResolveComponent<engine::AudioSource>(j, "m_auFrontLoop", paths);
    AudioNumber = engine::json_util::Int(j, "AudioNumber", AudioNumber);
}

void MainMono::Start() {
    if (NeedsFirstRunDefaults()) InitShopData_();
    if (GameOptions::startLevel) {
        // Today's run, so the hall's start keeps the level rather than beginning a new day.
        engine::Settings& s = engine::settings();
        // Read once, so the day and the packed date agree even if midnight passes between the two
        // writes.
        const engine::LocalDate today = engine::Today();
        s.SetInt(level_keys::kCurLevel, *GameOptions::startLevel);
        s.SetInt(level_keys::kToDay, today.day);
        s.SetInt(level_keys::kToDate, today.Packed());
    }
    CreateAudio();
    engine::time().targetFrameRate = 60;

    MainManager& mm = MainManager::Instance();
    mm.Com = this;
    mm.Init();

    ToolsManager::Instance().SetComponent(this);
    ToolsManager::Instance().Init();

    DataManager::Instance().Com = this;
    DataManager::Instance().Init();

    UIManager::Instance().SetComponent(this);
    UIManager::Instance().Init();

    UIManager::Instance().ShowPanel<PanelLoad>(panelLevel::Normal);
    ToolsManager::Instance().PlayBgAudio(0, false);
    StartRoutine(OnOneSecond());
}

void MainMono::InitShopData_() {
    WriteFirstRunDefaults();
}

// Fills m_listAudio with AudioNumber copies of the front source's whole object, placed under this
// one. The list is emptied first, so it stays empty when there is no front source or the number is
// zero.
void MainMono::CreateAudio() {
    m_listAudio.clear();
    engine::AudioSource* front = m_auFront.get();
    if (!front) return;
    for (int i = 0; i < AudioNumber; ++i) {
        engine::SceneObject* clone = engine::resources().Instantiate(*front->gameObject(), transform());
        m_listAudio.emplace_back(clone->GetComponent<engine::AudioSource>());
    }
}

void MainMono::Update() {
    MainManager::Instance().InvokeUpdate();
    CheckDeveloperKeys();
}

void MainMono::CheckDeveloperKeys() {
    if (!GameOptions::devKeys) return;
    const engine::Input& in = engine::input();
    engine::Settings& s = engine::settings();
    if (in.GetKeyDown("Q")) {
        s.SetInt(level_keys::kCurLevel, 0);
        s.SetInt(wallet_keys::kMyMoney, 10);
        s.SetInt(wallet_keys::kMyParameter1, 10);
        s.SetInt(wallet_keys::kMyParameter2, 10);
    }
    if (in.GetKeyDown("W"))
        s.SetInt(level_keys::kToDay, 32); // no date has day 32, so the next check sees a new day
    // E acts on every frame while it is held, whereas Q and W act once a press.
    if (in.GetKey("E")) UIManager::Instance().ClearBox();
}

// The wait comes before the call, so the first pass runs about a second after Start launches the
// routine, when the managers are already up.
engine::Routine MainMono::OnOneSecond() {
    for (;;) {
        co_await engine::WaitForSeconds(1.0);
        MainManager::Instance().InvokeOneSecond();
    }
}

// The two names given here equal what kind() returns in each class; keep them alike when renaming.
void RegisterGameComponents() {
    engine::ComponentRegistry::Register("MainMono", [] { return std::make_unique<MainMono>(); });
    engine::ComponentRegistry::Register("GameLoder", [] { return std::make_unique<GameLoder>(); });
    RegisterUiBehaviours();
}
