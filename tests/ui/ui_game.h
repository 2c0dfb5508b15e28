#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "engine/calendar.h"
#include "support/temp_dir.h"

class UIManager;

namespace ui_test {

inline const std::string kNormal = "Main/Canvas/Normal/";
inline const std::string kHall = kNormal + "PanelHall/";
inline const std::string kMain = kNormal + "PanelMain/";
// The local date a game sees unless its options say otherwise.
inline constexpr engine::LocalDate kToday{2024, 3, 15};
// Long enough for a rewarded video to answer and pay.
inline constexpr double kVideo = 0.25;

// The game booted headless with the desktop device SDK in front, as `--headless --channel C
// --ads A` runs it: there is no advert screen, so a rewarded video answers from the ads mode
// ("success" or "none") on the next frame and pays 0.1 s of real time after that.
class UiGame {
public:
    struct Options {
        double step = 1.0 / 64.0;
        std::string channel = "desktop";
        std::string ads = "success";
        // The local date the game sees; kept until the game is gone.
        engine::LocalDate today = kToday;
        engine::Language language = engine::Language::Chinese;
    };
    UiGame() : UiGame(Options{}) {}
    explicit UiGame(Options options);
    ~UiGame();

    GameSession& session() { return *session_; }
    GameSession* operator->() { return session_.get(); }

    // Runs the loading panel to its end, up to the frame in which the hall opens.
    void ToHall();
    // From the hall: the start button and one frame more.
    void StartRun();
    // Clicks a UI object that must exist.
    void Click(const std::string& path);
    bool Active(const std::string& path) const;
    bool Interactable(const std::string& path) const;
    std::string Text(const std::string& path) const;
    static bool LogHas(const std::string& text);

    // The items of the heap that can be tapped now, as world paths.
    std::vector<std::string> Uncovered() const;
    // Taps an item and waits out the tap lock and its flight.
    void TapItem(const std::string& path);
    // Wins level 0 by tapping its 18 items as they come free.
    void WinLevelZero();
    // Loses by filling the bar with seven items of seven kinds (level 1 has fourteen).
    void FillBarWithoutTriples();

private:
    testing_support::TempDir data_;
    std::unique_ptr<GameSession> session_;
};

// The game's panels.
UIManager& ui();
// How many items are still in the level's heap.
int ActiveItems();

} // namespace ui_test
