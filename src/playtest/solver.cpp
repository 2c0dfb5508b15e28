#include "playtest/solver.h"

#include <vector>

#include "playtest/level_model.h"

namespace solver {

const char* VerdictName(Verdict v) {
    switch (v) {
    case Verdict::Winnable:
        return "winnable";
    case Verdict::NotWinnable:
        return "not-winnable";
    case Verdict::Unknown:
        break;
    }
    return "unknown";
}

namespace {

// The keys of the positions seen: open addressing over a power of two of 64-bit slots, kept at
// most half full; 0 marks an empty slot, so a key of 0 is stored as 1.
class SeenSet {
public:
    SeenSet() : slots_(1024, 0) {}
    // False when the key was there already.
    bool Insert(std::uint64_t key) {
        if (key == 0) key = 1;
        if ((count_ + 1) * 2 > slots_.size()) Grow_();
        if (!Place_(slots_, key)) return false;
        ++count_;
        return true;
    }

private:
    static bool Place_(std::vector<std::uint64_t>& slots, std::uint64_t key) {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = static_cast<std::size_t>(key) & mask;; i = (i + 1) & mask) {
            if (slots[i] == key) return false;
            if (slots[i] == 0) {
                slots[i] = key;
                return true;
            }
        }
    }
    void Grow_() {
        std::vector<std::uint64_t> bigger(slots_.size() * 2, 0);
        for (std::uint64_t k : slots_)
            if (k != 0) Place_(bigger, k);
        slots_.swap(bigger);
    }
    std::vector<std::uint64_t> slots_;
    std::size_t count_ = 0;
};

struct Frame {
    std::vector<int> moves;
    std::size_t next = 0;
    LevelModel::Undo undo; // the tap that led here; none for the root
};

// Takes back every tap on the way down, so the model is where the search began.
void Unwind(LevelModel& level, std::vector<Frame>& stack) {
    while (stack.size() > 1) {
        level.Untap(stack.back().undo);
        stack.pop_back();
    }
}

} // namespace

Result Solve(LevelModel& level, std::uint64_t budget) {
    Result r;
    if (level.won()) {
        r.verdict = Verdict::Winnable;
        return r;
    }
    if (level.lost()) {
        r.verdict = Verdict::NotWinnable;
        return r;
    }
    // 64-bit keys of the positions: a collision could only hide a position, at odds far below
    // any budget's reach.
    SeenSet seen;
    seen.Insert(level.Hash());
    std::vector<Frame> stack;
    stack.push_back({level.BotRanking(), 0, {}});
    r.nodes = 1;
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next >= top.moves.size()) {
            if (stack.size() == 1) break;
            level.Untap(top.undo);
            stack.pop_back();
            continue;
        }
        const int item = top.moves[top.next++];
        LevelModel::Undo undo;
        if (!level.Tap(item, &undo)) continue;
        if (level.lost() || !seen.Insert(level.Hash())) {
            level.Untap(undo);
            continue;
        }
        if (level.won()) {
            // Each frame's last move led to the next one; the last of all won.
            for (const Frame& f : stack)
                r.moves.push_back(f.moves[f.next - 1]);
            level.Untap(undo);
            Unwind(level, stack);
            r.verdict = Verdict::Winnable;
            return r;
        }
        if (r.nodes >= budget) {
            level.Untap(undo);
            Unwind(level, stack);
            r.verdict = Verdict::Unknown;
            return r;
        }
        ++r.nodes;
        stack.push_back({level.BotRanking(), 0, undo});
    }
    r.verdict = Verdict::NotWinnable;
    return r;
}

} // namespace solver
