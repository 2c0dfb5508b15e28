#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "monkey/item_ledger.h"
#include "monkey/violation.h"

class GameSession;

namespace monkey {

// The game's rules, checked after every frame: the heap's covers and darkening, each item's
// place, the bar against the items in it, the items in flight, the wallet and the level, the
// open panels, and what the saved files hold; and across a relaunch, that the saved files
// load whole and keep what they held.
class Invariants {
public:
    explicit Invariants(double step);

    std::optional<Violation> AfterFrame(GameSession& session);
    // How deep the game got: the highest level, and every panel that was open after a frame.
    int highestLevel() const { return highestLevel_; }
    const std::set<std::string>& panelsSeen() const { return panelsSeen_; }
    // Before a launch ends: what the next one must find.
    void BeforeRelaunch(GameSession& session);
    std::optional<Violation> AfterRelaunch(GameSession& session);

private:
    std::optional<Violation> Heap(GameSession& session);
    std::optional<Violation> Wallet(GameSession& session);
    std::optional<Violation> Panels(GameSession& session);
    std::optional<Violation> SavedSettings(GameSession& session);

    ItemLedger ledger_;
    int highestLevel_ = -1;
    std::set<std::string> panelsSeen_;
    unsigned long long writesSeen_ = 0;
    std::map<std::string, int> kept_;        // settings that must outlive a launch
    std::set<std::filesystem::path> broken_; // files kept aside before the relaunch
};

} // namespace monkey
