/*
 * Runs the level flow through one shared manager that passes level and heap operations on to the
 * handlers it owns and keeps two callback lists, one run each frame and one each second. A list
 * pairs an event chain, which is what runs, with a registry map, which finds duplicates and the
 * element to take out. Init must come before the forwarding calls, since it makes the handlers,
 * and Com must be set before Init, which hands it on. A win or a loss stops the state at once and
 * shows its panel after a delay.
 */
#include "shell/main_manager.h"

#include "engine/engine.h"
#include "engine/statics.h"
#include "puzzle/box_handle.h"
#include "puzzle/customs_handle.h"
#include "puzzle/keyboard_handle.h"
#include "puzzle/level_keys.h"
#include "puzzle/mouse_pos_handle.h"
#include "shell/main_mono.h"
#include "shell/tools_manager.h"
#include "ui/panel_fail.h"
#include "ui/panel_fail2.h"
#include "ui/panel_win.h"
#include "ui/ui_manager.h"

MainManager& MainManager::Instance() {
    return engine::StaticInstance<MainManager>::Get();
}

MainManager::MainManager() = default;
MainManager::~MainManager() = default;

void MainManager::Init() {
    // The registries come before the handlers: Register drops a callback while its map is null, so
    // one registered during a handler's Init would be lost.
    m_dicUpdate = std::make_unique<Registry>();
    m_dicOneSecondEvent = std::make_unique<Registry>();
    Mph = std::make_unique<MousePosHandle>();
    Mph->SetCom(Com);
    Mph->Init();
    Kbh = std::make_unique<KeyboardHandle>();
    Kbh->SetCom(Com);
    Kbh->Init();
    CH = std::make_unique<CustomsHandle>(Com);
    CH->Init();
    BH = std::make_unique<BoxHandle>(Com);
    BH->AddEvent_();
}

void MainManager::Register(Registry* dic, engine::Event<>& chain, const engine::Callback& callback) {
    if (!dic) return;
    // A registration whose owner is gone has left the chain; it leaves the registry here.
    std::erase_if(*dic, [](const auto& entry) { return !entry.first.Alive(); });
    // An equal callback already in the map is not added again, so it runs once a pass however
    // often it is registered.
    if (dic->count(callback)) return;
    engine::Callback element = callback;
    dic->emplace(callback, element);
    chain.Add(element);
}

void MainManager::Unregister(Registry* dic, engine::Event<>& chain, const engine::Callback& callback) {
    if (!dic) return;
    auto it = dic->find(callback);
    if (it == dic->end()) return;
    // The chain goes first, because erasing the entry ends the life of it->second. A callback that
    // was not registered has already returned above.
    chain.Remove(it->second);
    dic->erase(it);
}

void MainManager::RegisterUpdate(const engine::Callback& c) {
    Register(m_dicUpdate.get(), m_UpdateEvent, c);
}
void MainManager::UnregisterUpdate(const engine::Callback& c) {
    Unregister(m_dicUpdate.get(), m_UpdateEvent, c);
}
void MainManager::RegisterOneSecond(const engine::Callback& c) {
    Register(m_dicOneSecondEvent.get(), m_OneSecondEvent, c);
}
void MainManager::UnregisterOneSecond(const engine::Callback& c) {
    Unregister(m_dicOneSecondEvent.get(), m_OneSecondEvent, c);
}

// The chains walk the list as it stood when the pass began.
void MainManager::InvokeOneSecond() {
    if (!m_OneSecondEvent.Empty()) m_OneSecondEvent();
}
void MainManager::InvokeUpdate() {
    if (!m_UpdateEvent.Empty()) m_UpdateEvent();
}

void MainManager::EnterGame() {
    CH->EnterGame();
}
void MainManager::EnterNext() {
    CH->EnterNext();
}
void MainManager::ExitGame() {
    CH->ExitGame();
}
void MainManager::RestartGame() {
    CH->RestartGame();
}
void MainManager::SetMap(engine::Transform* tran, int level) {
    BH->SetMap(tran, level);
}
void MainManager::ClickBox(engine::Transform* tran) {
    BH->ClickBox(tran);
}
void MainManager::CheckWin() {
    BH->CheckWin();
}
void MainManager::RemoveMap() {
    BH->RemoveMap();
}
void MainManager::BoxReturn3D(const BoxData3DPtr& data, const glm::vec3& pos) {
    BH->BoxReturn3D(data, pos);
}
void MainManager::BoxDisrupt() {
    BH->BoxDisrupt();
}
void MainManager::FindBox(const BoxData3DPtr& box, int index) {
    BH->FindBox(box, index);
}
void MainManager::ClearBox(std::vector<BoxType> list) {
    BH->ClearBox(std::move(list));
}

// Before Init there is no BH, and the answer is null then too.
engine::Object* MainManager::Level() const {
    return BH ? BH->m_tranGroup.get() : nullptr;
}

// Stopping the state first keeps taps from counting while the effect plays. The panel's call is
// bound to the heap, so if the level is left within the 3 seconds the call dies with it and no win
// panel opens over the next screen.
void MainManager::WinHandle() {
    SetState(GameState::Stop);
    ToolsManager::Instance().ShowEffect("Win", glm::vec3(0.0f), glm::vec3(0.0f), 3.0f, nullptr, {});
    ToolsManager::Instance().DelayCall(3.0f, engine::Callback::Bound(Level(), [] {
                                           UIManager::Instance().ShowPanel<PanelWin>(panelLevel::Normal);
                                       }));
}

// The revive flag is read when the second is over, not at the loss. PanelFail sets it to 1 in its
// advert callback, so the first loss shows PanelFail and a loss after that revive shows
// PanelFail2.
void MainManager::FailHandle() {
    SetState(GameState::Stop);
    ToolsManager::Instance().DelayCall(1.0f, engine::Callback::Bound(Level(), [] {
                                           if (engine::settings().GetInt(level_keys::kUserTips4) != 0)
                                               UIManager::Instance().ShowPanel<PanelFail2>(
                                                   panelLevel::Normal);
                                           else
                                               UIManager::Instance().ShowPanel<PanelFail>(panelLevel::Normal);
                                       }));
}
