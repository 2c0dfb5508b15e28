/*
 * Cuts a failing list of actions down to a short one by playing ever smaller candidates through a
 * probe. Shrink holds the current trace and alternates two passes over it, one replacing chunks of
 * actions with waits and one shortening the waits. Both go through Try, which replaces the trace
 * only when the candidate fails again, so whenever the search stops, the trace in hand is the last
 * one known to fail. Costs stay lined up with actions throughout, since the chunk pass computes
 * its waits from them.
 */
#include "monkey/shrink.h"

#include <algorithm>

namespace monkey {

namespace {

// The same game written shorter, with the frames of merged waits added up.
Trace Merged(const Trace& t) {
    // Waits of 10, 0 and 5 frames in a row become one of 15: the empty one is skipped before it
    // can part its neighbours. A missing cost counts as 0, so the result has a cost for each
    // action even if the input did not.
    Trace out;
    for (std::size_t i = 0; i < t.actions.size(); ++i) {
        const Action& a = t.actions[i];
        const long long cost = i < t.costs.size() ? t.costs[i] : 0;
        if (a.kind == Action::Kind::Wait) {
            if (a.frames == 0) continue;
            if (!out.actions.empty() && out.actions.back().kind == Action::Kind::Wait) {
                out.actions.back().frames += a.frames;
                out.costs.back() += cost;
                continue;
            }
        }
        out.actions.push_back(a);
        out.costs.push_back(cost);
    }
    return out;
}

class Shrinker {
public:
    Shrinker(const Probe& probe, std::chrono::steady_clock::time_point deadline, ShrinkReport& report)
        : probe_(probe), deadline_(deadline), report_(report) {}

    // Const, yet it marks the report as unfinished, which it reaches by reference. Ask it only
    // where a yes really ends the work.
    bool Late() const {
        if (std::chrono::steady_clock::now() < deadline_) return false;
        report_.finished = false;
        return true;
    }

    // Keeps the candidate, as far as it was played, when it still fails.
    bool Try(Trace& trace, const std::vector<Action>& candidate) {
        ++report_.runs;
        // Merging first turns the zero and adjacent waits that the passes leave in a candidate
        // into the plain form before it is played.
        std::optional<Trace> failed = probe_(MergeWaits(candidate));
        if (!failed) return false;
        trace = Merged(*failed);
        return true;
    }

    bool DropChunks(Trace& t) {
        bool changed = false;
        // With 8 actions the chunks are 4, 2 and 1 long, if nothing is dropped. The size is
        // re-read on each step below because a successful Try replaces the list.
        for (std::size_t chunk = std::max<std::size_t>(t.actions.size() / 2, 1);; chunk /= 2) {
            for (std::size_t start = 0; start < t.actions.size() && !Late();) {
                const std::size_t end = std::min(start + chunk, t.actions.size());
                // The list ends with the failing action: without it nothing would fail.
                if (end == t.actions.size()) break;
                // A relaunch's own frames are left out of the wait: a tap of 12 frames, a relaunch
                // of 90 and a wait of 30 leave a wait of 42.
                long long frames = 0;
                for (std::size_t i = start; i < end; ++i)
                    if (t.actions[i].kind != Action::Kind::Relaunch) frames += t.costs[i];
                std::vector<Action> candidate(t.actions.begin(),
                                              t.actions.begin() + static_cast<std::ptrdiff_t>(start));
                candidate.push_back(Action::Wait(frames));
                candidate.insert(candidate.end(), t.actions.begin() + static_cast<std::ptrdiff_t>(end),
                                 t.actions.end());
                // Nothing to gain from a chunk that is one wait already.
                const bool same = end - start == 1 && t.actions[start].kind == Action::Kind::Wait;
                // After a success start stays put, as other actions have moved up to it; only a
                // refused or skipped chunk moves it on.
                if (!same && Try(t, candidate)) {
                    changed = true;
                } else {
                    start += chunk;
                }
            }
            if (chunk <= 1 || Late()) break;
        }
        return changed;
    }

    bool ShortenWaits(Trace& t) {
        bool changed = false;
        for (std::size_t i = 0; i < t.actions.size() && !Late(); ++i) {
            if (t.actions[i].kind != Action::Kind::Wait) continue;
            // The shortest wait that still fails, by halving: `hi` fails, everything below `lo`
            // was seen to pass.
            long long lo = 0, hi = t.actions[i].frames;
            // If 30 frames or more fail, a wait of 100 is tried at 50, 25, 38, 32, 29, 31 and 30,
            // and ends at 30.
            while (lo < hi && !Late()) {
                const long long mid = lo + (hi - lo) / 2;
                std::vector<Action> candidate = t.actions;
                if (mid == 0)
                    candidate.erase(candidate.begin() + static_cast<std::ptrdiff_t>(i));
                else
                    candidate[i].frames = mid;
                // Try may replace the list with a shorter one, after which index i may no longer
                // mean this wait; the size taken here shows that.
                const std::size_t before = t.actions.size();
                if (!Try(t, candidate)) {
                    lo = mid + 1;
                    continue;
                }
                changed = true;
                hi = mid;
                // Dropped, or cut short along with what followed: this wait is done.
                if (mid == 0 || t.actions.size() != before || i >= t.actions.size() ||
                    t.actions[i].kind != Action::Kind::Wait)
                    break;
            }
        }
        return changed;
    }

private:
    // Held by reference, so the probe and the report must outlive the Shrinker.
    const Probe& probe_;
    std::chrono::steady_clock::time_point deadline_;
    ShrinkReport& report_;
};

} // namespace

std::vector<Action> MergeWaits(const std::vector<Action>& actions) {
    // The zero costs are only there to fill the trace and are dropped with it.
    return Merged(Trace{actions, std::vector<long long>(actions.size(), 0)}).actions;
}

std::vector<Action> Shrink(const Trace& failing, const Probe& probe,
                           std::chrono::steady_clock::time_point deadline, ShrinkReport* report) {
    ShrinkReport own;
    ShrinkReport& r = report ? *report : own;
    Shrinker s(probe, deadline, r);
    Trace t = Merged(failing);
    for (bool changed = true; changed && !s.Late();) {
        changed = s.DropChunks(t);
        // The call stands left of the || so that waits are shortened even when chunks were
        // dropped; the other way round it would be skipped.
        changed = s.ShortenWaits(t) || changed;
    }
    return t.actions;
}

} // namespace monkey
