/*
 * Drives a whole game for the UI tests: boots a session with a fixed seed and date in a data
 * folder of its own, then acts on it through object paths. A test constructs it, calls ToHall,
 * then StartRun, whose click needs the hall's button. Item taps take their candidates from the
 * heap list behind MainManager and hand the world path to the session. The date and library folder
 * are set outside the session, before it starts, and put back once it is gone.
 */
#include "ui/ui_game.h"

#include <gtest/gtest.h>
#include <set>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "puzzle/box_handle.h"
#include "sdk/native_library.h"
#include "shell/main_manager.h"
#include "support/game_harness.h"
#include "ui/ui_manager.h"

namespace ui_test {

namespace {

// Before a level has its list this gives a shared empty one, so loops over the heap simply run
// zero times.
const std::vector<BoxData3DPtr>& Heap() {
    static const std::vector<BoxData3DPtr> none;
    const BoxHandle* h = MainManager::Instance().BH.get();
    return h && h->m_listBox ? *h->m_listBox : none;
}

std::string PathOf(const BoxData3DPtr& item) {
    return item->tran ? item->tran->gameObject()->path() : std::string();
}

// An item can be tapped while it is still in the heap, nothing covers it and it has an object in
// the scene.
bool Free(const BoxData3DPtr& item) {
    return item->activity && item->CoveredNum <= 0 && item->tran;
}

} // namespace

UiGame::UiGame(Options options) {
    engine::log().Clear();
    engine::SetTodayForTesting(options.today);
    // The desktop SDK's libraries are built beside the game's resources.
    NativeLibrary::SetFolder(std::filesystem::path(GAME_ASSETS).parent_path());
    SessionConfig c;
    c.dataDir = data_.path();
    c.assetDir = GAME_ASSETS;
    c.seed = 1;
    c.step = options.step;
    c.deviceSdk = true;
    c.channel = options.channel;
    c.adsMode = options.ads;
    c.language = options.language;
    session_ = std::make_unique<GameSession>(c);
    // EXPECT, not ASSERT: gtest's fatal checks return from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(testing_support::RunLoadingScene(*session_)) << "the main scene did not come in";
    session_->Step(1);
}

UiGame::~UiGame() {
    // The session ends first, while the library folder and date it ran with still hold.
    session_.reset();
    NativeLibrary::SetFolder({});
    engine::SetTodayForTesting(std::nullopt);
}

void UiGame::ToHall() {
    const double step = session_->backend().step();
    // The limit is 2.5 s of game time: 160 frames at the default step of 1/64.
    for (double t = 0.0; t < 2.5 && !session_->engine().world().Find(kNormal + "PanelHall"); t += step)
        session_->Step(1);
    ASSERT_NE(session_->engine().world().Find(kNormal + "PanelHall"), nullptr) << "the hall did not open";
}

void UiGame::StartRun() {
    Click(kHall + "panel/Start");
    session_->Step(1);
}

void UiGame::Click(const std::string& path) {
    std::string error;
    ASSERT_TRUE(session_->Click(path, &error)) << error;
}

bool UiGame::Active(const std::string& path) const {
    const engine::SceneObject* o = session_->engine().world().Find(path);
    return o && o->activeSelf();
}

bool UiGame::Interactable(const std::string& path) const {
    engine::SceneObject* o = session_->engine().world().Find(path);
    const engine::Button* b = o ? o->GetComponent<engine::Button>() : nullptr;
    return b && b->interactable;
}

std::string UiGame::Text(const std::string& path) const {
    engine::SceneObject* o = session_->engine().world().Find(path);
    const engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
    // A missing object gives this marker instead of an empty string, so a failed comparison shows
    // the wrong path.
    return t ? *t->text : "<no text at " + path + ">";
}

bool UiGame::LogHas(const std::string& text) {
    return engine::log().Contains(text);
}

std::vector<std::string> UiGame::Uncovered() const {
    std::vector<std::string> out;
    for (const BoxData3DPtr& item : Heap())
        if (Free(item)) out.push_back(PathOf(item));
    return out;
}

void UiGame::TapItem(const std::string& path) {
    std::string error;
    ASSERT_TRUE(session_->Tap(path, &error)) << error;
    session_->Seconds(BoxHandle::kFlightSeconds + 0.05);
}

void UiGame::WinLevelZero() {
    // Three kinds, and a triple breaks as it lands: the bar never holds more than six, so
    // any order of taps wins.
    for (int guard = 0; guard < 40; ++guard) {
        // Listed anew in each round, since a tap can uncover further items.
        const std::vector<std::string> free = Uncovered();
        if (free.empty()) break;
        TapItem(free.front());
        // A fatal failure inside TapItem only returns from TapItem, so the loop has to stop
        // itself.
        if (::testing::Test::HasFatalFailure()) return;
    }
    for (const BoxData3DPtr& item : Heap())
        ASSERT_FALSE(item->activity) << PathOf(item) << " is still in the heap";
}

void UiGame::FillBarWithoutTriples() {
    std::set<BoxType> taken;
    for (int n = 0; n < 7; ++n) {
        BoxData3DPtr pick;
        for (const BoxData3DPtr& item : Heap())
            if (Free(item) && !taken.count(item->type)) {
                // The first free item of a kind not yet taken; with seven different kinds no
                // triple can form.
                pick = item;
                break;
            }
        ASSERT_NE(pick, nullptr) << "no free item of an eighth kind after " << n;
        taken.insert(pick->type);
        TapItem(PathOf(pick));
        if (::testing::Test::HasFatalFailure()) return;
    }
}

UIManager& ui() {
    return UIManager::Instance();
}

// Needs a loaded level: the handle and its list are used directly, without Heap's fallback to an
// empty list.
int ActiveItems() {
    int n = 0;
    for (const BoxData3DPtr& item : *MainManager::Instance().BH->m_listBox)
        n += item->activity ? 1 : 0;
    return n;
}

} // namespace ui_test
