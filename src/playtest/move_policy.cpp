/*
 * Turns each free item into one number and picks the largest. Choose and Rank first count the free
 * items per kind, because a score depends on the whole heap, then score the candidates through the
 * same ScoreOf and break ties by the lower order. Kinds index the count arrays unchecked, so they
 * must lie in 0 to kMaxKinds - 1.
 */
#include "playtest/move_policy.h"

#include <algorithm>
#include <cstddef>

namespace move_policy {

long long Score(int inBar, int freeOfKind, int layer) {
    // The rules weigh in turn: each gets its own bits, wide enough that no count of a later
    // rule reaches into an earlier one (a heap of its own may have many free items of a kind).
    constexpr long long kSpan = 1LL << 24;
    const auto field = [](int v, long long most) { return std::clamp<long long>(v, 0, most); };
    // The low bit says that a triple is within reach, so it only decides between equal bar counts:
    // 1 in the bar with 2 free gives 3, while 2 in the bar with none free gives 4 and wins. The
    // largest value, 2047, still fits a signed long long after the 48-bit shift.
    const long long bar = field(inBar, 1023) * 2 + (inBar + freeOfKind >= 3 ? 1 : 0);
    return (bar * kSpan + field(freeOfKind, kSpan - 1)) * kSpan + field(layer, kSpan - 1);
}

KindCounts FreeCounts(std::span<const Candidate> free) {
    KindCounts n{};
    for (const Candidate& c : free)
        ++n[static_cast<std::size_t>(c.kind)];
    return n;
}

namespace {

long long ScoreOf(const KindCounts& bar, const KindCounts& free, const Candidate& c) {
    const std::size_t k = static_cast<std::size_t>(c.kind);
    return Score(bar[k], free[k], c.layer);
}

} // namespace

Choice Choose(const KindCounts& bar, std::span<const Candidate> free) {
    const KindCounts counts = FreeCounts(free);
    Choice best;
    // Scores are never negative, so the first candidate beats -1 and best.index is valid before a
    // tie reads it.
    long long bestScore = -1;
    for (std::size_t i = 0; i < free.size(); ++i) {
        const long long score = ScoreOf(bar, counts, free[i]);
        if (score > bestScore ||
            (score == bestScore && free[i].order < free[static_cast<std::size_t>(best.index)].order)) {
            bestScore = score;
            best = {static_cast<int>(i), bar[static_cast<std::size_t>(free[i].kind)] == 2};
        }
    }
    return best;
}

std::vector<int> Rank(const KindCounts& bar, std::span<const Candidate> free) {
    const KindCounts counts = FreeCounts(free);
    struct Scored {
        long long score;
        int order;
        int index;
    };
    std::vector<Scored> scored;
    scored.reserve(free.size());
    for (std::size_t i = 0; i < free.size(); ++i)
        scored.push_back({ScoreOf(bar, counts, free[i]), free[i].order, static_cast<int>(i)});
    std::sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
        return a.score != b.score ? a.score > b.score : a.order < b.order;
    });
    std::vector<int> ranked;
    ranked.reserve(scored.size());
    for (const Scored& s : scored)
        ranked.push_back(s.index);
    return ranked;
}

} // namespace move_policy
