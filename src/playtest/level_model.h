#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "playtest/move_policy.h"
#include "puzzle/bar_rule.h"
#include "puzzle/heap_rule.h"

// A level played without a scene: the dealt heap with its covers and the bar, moved by the
// heap's and the bar's own rules. Each tap lands before the next, as when nothing is in flight.
// Taps can be taken back, so a search can walk the moves and return.
class LevelModel {
public:
    explicit LevelModel(std::span<const heap_rule::DealtItem> heap);

    std::size_t size() const { return kind_.size(); }
    BoxType kind(int i) const { return kind_[static_cast<std::size_t>(i)]; }
    int layer(int i) const { return layer_[static_cast<std::size_t>(i)]; }
    bool active(int i) const { return active_[static_cast<std::size_t>(i)] != 0; }
    int coveredNum(int i) const { return covered_[static_cast<std::size_t>(i)]; }
    // The items nothing covers, in no particular order.
    const std::vector<int>& free() const { return free_; }
    std::size_t left() const { return left_; }
    bool won() const { return left_ == 0; }
    bool lost() const { return lost_; }
    const bar_rule::Slots& bar() const { return bar_; }
    // The item the bot taps now (-1 when none is free), and whether it completes a triple.
    move_policy::Choice BotChoice() const;
    // The bot's order of preference over free(): the indices of the items, best first.
    std::vector<int> BotRanking() const;

    // What a tap changed, to take it back.
    struct Undo {
        int item = -1;
        bar_rule::Slots bar{};
        bool lost = false;
    };
    // Taps a free item: it takes its slot and lands; false, and nothing changed, when it is not
    // free or the bar is full. A full bar without a triple after the landing loses the level.
    bool Tap(int item, Undo* undo = nullptr);
    void Untap(const Undo& undo);

    // The skills as the bar and the heap carry them out.
    // Find: up to 3 - (count in the bar) items of the kind of the latest landed item still in
    // the bar, highest layers first, covered or not. The number of items taken; -1 when no
    // landed item's kind is in the bar.
    int Find();
    // Clear: empties the bar and removes from the heap what would complete its runs. False
    // when the bar is empty. A lost level is playing again afterwards (the revive).
    bool Clear();

    // The identity of the position: which items are gone and what the bar holds.
    std::uint64_t Hash() const { return removedHash_ ^ BarHash(bar_); }

private:
    void Remove_(int item);
    void Restore_(int item);
    void AddFree_(int item);
    void DropFree_(int item);
    void Land_(BoxType kind);
    // The heap as the skills' rule reads it.
    std::vector<heap_rule::SkillItem> SkillItems_() const;
    static std::uint64_t BarHash(const bar_rule::Slots& bar);

    std::vector<BoxType> kind_;
    std::vector<int> layer_;
    std::vector<std::vector<int>> cover_;
    std::vector<int> covered_;
    std::vector<char> active_;
    std::vector<std::uint64_t> key_;
    std::vector<int> free_;
    std::vector<int> freeAt_; // position in free_, -1 when not free
    std::size_t left_ = 0;
    bar_rule::Slots bar_ = bar_rule::Empty();
    std::vector<BoxType> landed_; // the bar's history for find, emptied by a clear
    bool lost_ = false;
    std::uint64_t removedHash_ = 0;
};
