/*
 * Plays a level on plain arrays indexed by item, so that a search can try moves and step back.
 * Removing an item lowers the cover count of the items under it and adds those that reach zero to
 * the free list; restoring does the reverse. A tap reserves a bar slot, removes the item and then
 * lands its kind. The bot's choices are made on a snapshot of the bar and the free list and
 * translated back to item indices.
 */
#include "playtest/level_model.h"

#include "puzzle/cover_rule.h"

namespace {

std::uint64_t SplitMix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// A kind the bot counts: a waiting kind is already on its way out.
bool Counted(BoxType k) {
    return static_cast<int>(k) >= 0 && static_cast<int>(k) < move_policy::kMaxKinds && k != BoxType::nont &&
           !IsWaitType(k);
}

} // namespace

LevelModel::LevelModel(std::span<const heap_rule::DealtItem> heap) {
    const std::size_t n = heap.size();
    kind_.resize(n);
    layer_.resize(n);
    active_.assign(n, 1);
    key_.resize(n);
    freeAt_.assign(n, -1);
    std::vector<CoverItem> at(n);
    for (std::size_t i = 0; i < n; ++i) {
        kind_[i] = heap[i].kind;
        layer_[i] = heap[i].layer;
        // XORing an item's key in when it goes and again when it returns cancels out, so the hash
        // depends on which items are gone, not on their order.
        key_[i] = SplitMix(i + 1);
        at[i] = {heap[i].x, heap[i].z, heap[i].layer, true};
    }
    CoverResult covers = IndexedCovers(at, heap_rule::kLayers, heap_rule::kCoverReach);
    cover_ = std::move(covers.cover);
    covered_ = std::move(covers.coveredNum);
    left_ = n;
    for (std::size_t i = 0; i < n; ++i)
        if (covered_[i] <= 0) AddFree_(static_cast<int>(i));
}

namespace {

// What the bot sees: the kinds in the bar and the free items, each with its place in the heap.
struct Sight {
    move_policy::KindCounts bar{};
    std::vector<move_policy::Candidate> free;
};

Sight See(const LevelModel& level) {
    Sight s;
    for (BoxType k : level.bar())
        if (Counted(k)) ++s.bar[static_cast<std::size_t>(k)];
    s.free.reserve(level.free().size());
    for (int i : level.free())
        s.free.push_back({static_cast<int>(level.kind(i)), level.layer(i), i});
    return s;
}

} // namespace

move_policy::Choice LevelModel::BotChoice() const {
    const Sight s = See(*this);
    move_policy::Choice c = move_policy::Choose(s.bar, s.free);
    // The policy answers with a position in s.free, which was filled in the order of free_: with
    // free_ {4, 7, 9}, answer 1 means item 7.
    if (c.index >= 0) c.index = free_[static_cast<std::size_t>(c.index)];
    return c;
}

std::vector<int> LevelModel::BotRanking() const {
    const Sight s = See(*this);
    std::vector<int> ranked = move_policy::Rank(s.bar, s.free);
    for (int& r : ranked)
        r = free_[static_cast<std::size_t>(r)];
    return ranked;
}

void LevelModel::AddFree_(int item) {
    freeAt_[static_cast<std::size_t>(item)] = static_cast<int>(free_.size());
    free_.push_back(item);
}

// Fills the gap with the last entry, so nothing shifts: dropping 4 from {4, 7, 9} leaves {9, 7}.
// The -1 is written last because the item may itself be the last entry.
void LevelModel::DropFree_(int item) {
    const int at = freeAt_[static_cast<std::size_t>(item)];
    if (at < 0) return;
    const int last = free_.back();
    free_[static_cast<std::size_t>(at)] = last;
    freeAt_[static_cast<std::size_t>(last)] = at;
    free_.pop_back();
    freeAt_[static_cast<std::size_t>(item)] = -1;
}

void LevelModel::Remove_(int item) {
    const std::size_t i = static_cast<std::size_t>(item);
    active_[i] = 0;
    --left_;
    removedHash_ ^= key_[i];
    DropFree_(item);
    for (int d : cover_[i]) {
        const std::size_t di = static_cast<std::size_t>(d);
        // A find can take covered items, so an item may be gone before its count reaches zero; it
        // must not become free then.
        if (--covered_[di] == 0 && active_[di]) AddFree_(d);
    }
}

void LevelModel::Restore_(int item) {
    const std::size_t i = static_cast<std::size_t>(item);
    for (auto it = cover_[i].rbegin(); it != cover_[i].rend(); ++it) {
        const std::size_t di = static_cast<std::size_t>(*it);
        if (covered_[di]++ == 0 && active_[di]) DropFree_(*it);
    }
    active_[i] = 1;
    ++left_;
    removedHash_ ^= key_[i];
    if (covered_[i] <= 0) AddFree_(item);
}

void LevelModel::Land_(BoxType kind) {
    const bar_rule::Landing l = bar_rule::Land(bar_, kind);
    if (l.Lost()) lost_ = true;
    landed_.push_back(kind);
}

bool LevelModel::Tap(int item, Undo* undo) {
    if (item < 0 || static_cast<std::size_t>(item) >= size() || !active(item) || coveredNum(item) > 0)
        return false;
    // Saved before Reserve changes the bar. The landing history is not saved: Untap pops one
    // entry, so taps must be taken back newest first, with no Find or Clear between.
    if (undo) *undo = {item, bar_, lost_};
    if (bar_rule::Reserve(bar_, kind(item)) < 0) return false;
    Remove_(item);
    Land_(kind(item));
    return true;
}

void LevelModel::Untap(const Undo& undo) {
    bar_ = undo.bar;
    lost_ = undo.lost;
    landed_.pop_back();
    Restore_(undo.item);
}

std::vector<heap_rule::SkillItem> LevelModel::SkillItems_() const {
    std::vector<heap_rule::SkillItem> items(size());
    for (std::size_t i = 0; i < size(); ++i)
        items[i] = {kind_[i], layer_[i], active_[i] != 0};
    return items;
}

int LevelModel::Find() {
    const int latest = bar_rule::LatestInBar(bar_, landed_);
    if (latest < 0) return -1;
    const BoxType wanted = landed_[static_cast<std::size_t>(latest)];
    // The bar reserves each as it is taken, and they land after, in that order.
    std::vector<BoxType> flying;
    for (int item : heap_rule::FindItems(SkillItems_(), wanted, bar_rule::FindCount(bar_, wanted))) {
        // Without a slot the item stays in the heap and is not counted.
        if (bar_rule::Reserve(bar_, kind(item)) < 0) continue;
        Remove_(item);
        flying.push_back(kind(item));
    }
    for (BoxType k : flying)
        Land_(k);
    return static_cast<int>(flying.size());
}

bool LevelModel::Clear() {
    // Read before the bar is emptied, since the kinds to remove come from its contents.
    const bar_rule::ClearList clear = bar_rule::ClearListOf(bar_);
    if (clear.emptyBar) return false;
    bar_ = bar_rule::Empty();
    landed_.clear();
    lost_ = false;
    for (int item : heap_rule::ClearItems(SkillItems_(), clear.kinds))
        Remove_(item);
    return true;
}

std::uint64_t LevelModel::BarHash(const bar_rule::Slots& bar) {
    std::uint64_t h = 0;
    // Six bits a slot, so order counts: kinds 1, 2 give 1 * 64 + 2 = 66, while 2, 1 give 129. Ten
    // slots fit in the 64 bits.
    for (BoxType k : bar)
        h = h * 64 + static_cast<std::uint64_t>(static_cast<std::uint32_t>(k) & 63u);
    return SplitMix(h);
}
