/*
 * Deals many heaps of one level from a seed, plays each with a bot without and with skills,
 * searches it for a win, and prints win rates, with optional CSV and solution files. Control runs
 * from option parsing through loading the map's item positions once to worker threads that share
 * that source read-only. Each deal's seed depends only on the run's seed and the deal's index, so
 * the order in which threads finish does not matter. A signal flag shared by the handler, the
 * workers and the writing steps stops the run between deals or solutions. Solutions come last,
 * because they replay moves found by the search.
 */
#include "app/analyze.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "app/game_session.h"
#include "app/options.h"
#include "app/replacing_file.h"
#include "app/solution_recording.h"
#include "engine/engine.h"
#include "engine/file_io.h"
#include "engine/random.h"
#include "playtest/level_model.h"
#include "puzzle/common_handle.h"

// LoadHeapSource indexes LevelData by the level number through at(), which throws past the end. A
// table that grows or shrinks without kLastLevelRow stops the build here.
static_assert(kLastLevelRow + 1 == static_cast<int>(CommonHandle::LevelData.size()));

// The SplitMix64 mixing steps, applied to the sum of both arguments with unsigned wrap-around.
// Mixing is one to one, so the deals of one run get distinct seeds, while neighbouring indices
// give unrelated-looking ones. Only the sum counts: seed 1 with deal 2 gives the same value as
// seed 2 with deal 1.
std::uint64_t DealSeed(std::uint64_t seed, std::uint64_t deal) {
    std::uint64_t x = seed + deal + 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Takes the level by value, so the caller's deal stays untouched and can be played again. Each
// step does one thing: end, revive, use a skill or tap. A win is noticed at the top of the step
// after the tap that made it; every other way out leaves won false.
BotRun PlayBot(LevelModel level, bool skills) {
    BotRun r;
    bool findLeft = true;
    bool reviveLeft = true;
    // Every step takes something from the heap or the bar; the bound only guards the loop.
    const std::size_t steps = level.size() * 4 + 64;
    for (std::size_t step = 0; step < steps; ++step) {
        if (level.won()) {
            r.won = true;
            return r;
        }
        if (level.lost()) {
            // The one revive is a Clear on the lost level. It is counted in revives and not in
            // skills, so the two figures never overlap.
            if (!skills || !reviveLeft) return r;
            reviveLeft = false;
            ++r.revives;
            level.Clear();
            continue;
        }
        const move_policy::Choice m = level.BotChoice();
        if (m.index < 0) return r; // nothing free: the bot would wait for ever
        // Skills wait until the bar is at the danger fill, and even then a move marked as
        // completing is tapped instead.
        if (skills && bar_rule::Used(level.bar()) >= move_policy::kDangerFill && !m.completes) {
            // The find button works once a run; the clear button always.
            if (findLeft) {
                // The find is spent even when it turns up nothing. The next step then meets the
                // same danger and falls through to the clear button.
                findLeft = false;
                if (level.Find() > 0) ++r.skills;
            } else {
                // A clear counts as a skill only if it changed the number of used bar places.
                const int before = bar_rule::Used(level.bar());
                level.Clear();
                if (bar_rule::Used(level.bar()) != before) ++r.skills;
            }
            // Back to the top without tapping: the skill may have changed the heap and the bar, so
            // the move chosen above is stale.
            continue;
        }
        level.Tap(m.index);
        ++r.taps;
    }
    return r;
}

// Both bot runs and the search start from the same heap, since PlayBot works on its own copy. The
// budget limits only the search. The seed is kept in the result because WriteSolutions deals the
// same heap again from it.
DealResult AnalyzeDeal(const HeapSource& source, std::uint64_t seed, std::uint64_t budget) {
    engine::Random random;
    random.Seed(seed);
    const std::vector<heap_rule::DealtItem> heap =
        heap_rule::Deal(source.positions, source.groups, source.kinds, random);
    LevelModel level(heap);
    DealResult d;
    d.seed = seed;
    d.plain = PlayBot(level, false);
    d.helped = PlayBot(level, true);
    d.solved = solver::Solve(level, budget);
    return d;
}

namespace {

bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error) {
    std::string text, why;
    if (!engine::ReadFile(file, text, &why)) {
        error = "analyze: cannot read the map file " + why;
        return false;
    }
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
    // turns into an error along with valid JSON that is not an object.
    out = nlohmann::json::parse(text, nullptr, false);
    if (out.is_discarded() || !out.is_object()) {
        error = "analyze: the map file " + file.string() + " is not a JSON object";
        return false;
    }
    return true;
}

} // namespace

// Returns the item positions, group count and kind count that every deal draws from, or nullopt
// with the reason in error. The level's row always gives the kinds; the groups come from it only
// when no map file is named.
std::optional<HeapSource> LoadHeapSource(const AnalyzeOptions& o, std::string& error) {
    const auto& row = CommonHandle::LevelData.at(static_cast<std::size_t>(o.level));
    const std::filesystem::path assets = o.assetDir.empty() ? DefaultAssetFolder() : o.assetDir;
    // The map is built as the game builds it, by the engine's own template reader.
    std::unique_ptr<engine::Engine> own;
    // An engine that is already running is borrowed, otherwise one is made for this call and dies
    // with it. That is why the clean-up below depends on own: in a borrowed world the map object
    // has to be removed by hand.
    if (!engine::Engine::Exists()) {
        engine::EngineConfig config;
        config.assetDir = assets;
        own = std::make_unique<engine::Engine>(config);
    }
    engine::Engine& eng = engine::Engine::Get();
    nlohmann::json tree;
    std::string what;
    if (o.map.empty()) {
        what = "Map/Map" + std::to_string(row[CommonHandle::kMap]);
        std::shared_ptr<engine::Template> t = eng.resources().Load<engine::Template>(what);
        if (!t) {
            error = "analyze: level " + std::to_string(o.level) + " needs the map " + what +
                    ", which is not among the game's resources in " + eng.resources().root().string();
            return std::nullopt;
        }
        tree = t->tree();
    } else {
        what = o.map.string();
        if (!ReadJsonFile(o.map, tree, error)) return std::nullopt;
    }
    std::string buildError;
    std::unique_ptr<engine::SceneObject> built = eng.resources().Build(tree, false, &buildError);
    if (!built) {
        error = "analyze: the map " + what + " cannot be built: " + buildError;
        return std::nullopt;
    }
    // Placed where the game places a level's map.
    const glm::vec3 origin(0.0f);
    const glm::quat upright(1.0f, 0.0f, 0.0f, 0.0f);
    // The world takes ownership here, so built is empty from now on and obj is only a borrowed
    // pointer.
    engine::SceneObject* obj = eng.world().Adopt(std::move(built), nullptr, &origin, &upright);
    engine::Transform* box = obj ? obj->transform()->Find("Box") : nullptr;
    if (!box) {
        error = "analyze: the map " + what + " has no child \"Box\" holding its items";
        if (obj && !own) eng.world().Destroy(obj);
        return std::nullopt;
    }
    HeapSource source;
    source.kinds = row[CommonHandle::kKinds];
    for (int i = 0; i < box->childCount(); ++i)
        source.positions.push_back(box->GetChild(i)->position());
    if (o.map.empty()) {
        source.groups = row[CommonHandle::kGroups];
    } else {
        // A map of its own takes every item it holds that lies in the heap's height range.
        std::size_t usable = 0;
        // LayerOf is negative for a height outside the heap's range. Whole triples only: 50 usable
        // items make 16 groups, so 48 items are dealt.
        for (const glm::vec3& p : source.positions)
            usable += heap_rule::LayerOf(p.y) >= 0;
        source.groups = static_cast<int>(usable / 3);
    }
    // The positions have been copied out by now; box and obj must not be used after this.
    if (!own) eng.world().Destroy(obj);
    if (source.groups <= 0) {
        error = "analyze: the map " + what + " holds fewer than three items in the heap's height range";
        return std::nullopt;
    }
    return source;
}

namespace {

struct Interval {
    double low = 0.0;
    double high = 0.0;
};

// The Wilson score interval at 95 %.
Interval Wilson(long long wins, long long n) {
    // No deals give the interval 0 to 0 instead of a division by zero.
    if (n <= 0) return {};
    const double z = 1.959963984540054;
    const double p = static_cast<double>(wins) / static_cast<double>(n);
    const double nn = static_cast<double>(n);
    const double denom = 1.0 + z * z / nn;
    const double centre = (p + z * z / (2.0 * nn)) / denom;
    // The second term under the root keeps the width above zero when every deal went the same way:
    // 0 wins of 10 gives 0.0 % to 27.8 %, where p(1 - p)/n alone would give no width at all.
    const double half = z * std::sqrt(p * (1.0 - p) / nn + z * z / (4.0 * nn * nn)) / denom;
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// Takes a share, not a percentage: 0.125 becomes "12.5 %".
std::string Percent(double x) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(1) << x * 100.0 << " %";
    return s.str();
}

std::string Fixed(double x, int digits) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(digits) << x;
    return s.str();
}

const char* Outcome(bool won) {
    return won ? "won" : "lost";
}

std::string Table(const AnalyzeOptions& o, const HeapSource& source, const std::vector<DealResult>& results) {
    const long long n = static_cast<long long>(results.size());
    long long plainWins = 0, helpedWins = 0;
    long long counts[3] = {0, 0, 0};
    double plainTaps = 0, helpedTaps = 0, skills = 0, revives = 0, nodes = 0;
    for (const DealResult& d : results) {
        plainWins += d.plain.won;
        helpedWins += d.helped.won;
        // The verdict's integer value is the index, and the solver line below prints 0 as
        // winnable, 1 as not winnable and 2 as unknown. Reordering or extending the enum means
        // changing both places.
        ++counts[static_cast<int>(d.solved.verdict)];
        plainTaps += d.plain.taps;
        helpedTaps += d.helped.taps;
        skills += d.helped.skills;
        revives += d.helped.revives;
        nodes += static_cast<double>(d.solved.nodes);
    }
    // At least 1, so that the means and rates of an empty result list come out as 0.
    const double dn = static_cast<double>(std::max(1LL, n));
    std::ostringstream t;
    t << "level " << o.level << (o.map.empty() ? "" : " kinds on map " + o.map.string()) << ": "
      << source.groups * 3 << " items, " << n << " deals from seed " << o.seed << ", solver budget "
      << o.budget << " positions\n";
    t << std::left << std::setw(22) << "" << std::right << std::setw(12) << "wins" << std::setw(10) << "rate"
      << "   95 % interval\n";
    auto row = [&](const char* name, long long wins) {
        const Interval ci = Wilson(wins, n);
        // setw holds for one field only, while left and right stick, so each row sets the
        // alignment again.
        t << std::left << std::setw(22) << name << std::right << std::setw(12)
          << (std::to_string(wins) + "/" + std::to_string(n)) << std::setw(10)
          << Percent(static_cast<double>(wins) / dn) << "   " << Percent(ci.low) << " to " << Percent(ci.high)
          << "\n";
    };
    row("bot without skills", plainWins);
    row("bot with skills", helpedWins);
    t << "solver without skills: winnable " << counts[0] << ", not winnable " << counts[1]
      << ", unknown within budget " << counts[2] << " (mean " << Fixed(nodes / dn, 0) << " positions)\n";
    t << "mean taps: " << Fixed(plainTaps / dn, 1) << " without skills, " << Fixed(helpedTaps / dn, 1)
      << " with skills\n";
    t << "mean skill use: " << Fixed(skills / dn, 2) << " finds and clears, " << Fixed(revives / dn, 3)
      << " revives\n";
    return t.str();
}

// The deal column is the index given to DealSeed, and the seed column is the value that deals that
// heap again. Header and row list the fields separately, so a new column has to go into both at
// the same position.
void WriteCsv(std::ostream& csv, const std::vector<DealResult>& results) {
    csv << "deal,seed,bot,taps,with_skills,skills,solver,nodes,taps_with_skills,revives\n";
    for (std::size_t i = 0; i < results.size(); ++i) {
        const DealResult& d = results[i];
        csv << i << ',' << d.seed << ',' << Outcome(d.plain.won) << ',' << d.plain.taps << ','
            << Outcome(d.helped.won) << ',' << d.helped.skills << ',' << solver::VerdictName(d.solved.verdict)
            << ',' << d.solved.nodes << ',' << d.helped.taps << ',' << d.helped.revives << '\n';
    }
}

// SIGINT and SIGTERM while the deals run: the signal's number, or 0.
std::atomic<int> g_interrupted{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

// Only stores the number, because little else is allowed in a signal handler. The loops that do
// the work poll it.
extern "C" void OnInterrupt(int signal) {
    g_interrupted.store(signal);
}

// Ctrl-C ends the run after the deals under way, so nothing half written is left behind;
// the handlers from before come back after.
class Interrupts {
public:
    // The flag is cleared before the handlers go in, so a signal from an earlier run in this
    // process does not stop this one.
    Interrupts() {
        g_interrupted.store(0);
        struct sigaction on {};
        on.sa_handler = OnInterrupt;
        sigemptyset(&on.sa_mask);
        ::sigaction(SIGINT, &on, &int_);
        ::sigaction(SIGTERM, &on, &term_);
    }
    ~Interrupts() {
        ::sigaction(SIGINT, &int_, nullptr);
        ::sigaction(SIGTERM, &term_, nullptr);
    }
    // A copy would put the earlier handlers back a second time, perhaps while the original is
    // still in use.
    Interrupts(const Interrupts&) = delete;
    Interrupts& operator=(const Interrupts&) = delete;
    static int signal() { return g_interrupted.load(); }

private:
    struct sigaction int_; // filled in by the constructor
    struct sigaction term_;
};

// The progress bar, drawn in place on a terminal.
void DrawProgress(std::ostream& err, long long done, long long total, const char* what = "deals") {
    constexpr int kWidth = 40;
    // Integer division rounds down: 250 of 1000 fills 10 of 40 places, and the bar is full only at
    // the end. A total of 0 draws an empty bar. done must not exceed total, or the count of dots
    // would turn negative.
    const int filled = static_cast<int>(kWidth * done / std::max(1LL, total));
    err << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
        << std::string(static_cast<std::size_t>(kWidth - filled), '.') << "] " << done << "/" << total << " "
        << what << std::flush;
}

// Plays each winnable deal's solution in the game, one after another (the game is one per
// process), each file written whole or not at all. Exit status.
int WriteSolutions(const AnalyzeOptions& o, const HeapSource& source, const std::vector<DealResult>& results,
                   std::ostream& out, std::ostream& err) {
    const std::filesystem::path assets = o.assetDir.empty() ? DefaultAssetFolder() : o.assetDir;
    // The bar is drawn only if err is std::cerr itself and that is a terminal, so redirected
    // output and string streams get no carriage returns.
    const bool terminal = &err == &std::cerr && ::isatty(STDERR_FILENO);
    long long total = 0, written = 0, failed = 0;
    for (const DealResult& d : results)
        total += d.solved.verdict == solver::Verdict::Winnable;
    for (const DealResult& d : results) {
        if (d.solved.verdict != solver::Verdict::Winnable) continue;
        if (Interrupts::signal()) {
            if (terminal) err << "\n";
            err << "tripleheap analyze: interrupted after " << written + failed << " of " << total
                << " solutions; those written in " << o.solutions.string() << " are whole\n";
            // The shell's convention for an end by signal: 130 for SIGINT (2), 143 for SIGTERM
            // (15).
            return 128 + Interrupts::signal();
        }
        if (terminal) DrawProgress(err, written + failed, total, "solutions");
        SolutionDeal deal;
        deal.level = o.level;
        deal.dealSeed = d.seed;
        engine::Random random;
        random.Seed(d.seed);
        // DealResult does not keep the heap, so it is dealt again. The moves fit only this heap,
        // so the source, the seed and the call must match those in AnalyzeDeal.
        deal.heap = heap_rule::Deal(source.positions, source.groups, source.kinds, random);
        deal.moves = d.solved.moves;
        std::string error;
        const std::optional<std::string> text = RecordSolution(deal, assets, o.step, &error);
        const std::filesystem::path file = o.solutions / SolutionFileName(o.level, d.seed);
        ReplacingFile f;
        // Recording, opening and committing each pass error along, and the first to fail skips the
        // rest, so the message below names the step that went wrong.
        if (text && f.Open(file, error)) {
            f.stream() << *text;
            if (f.Commit(error)) {
                ++written;
                continue;
            }
        }
        if (terminal) err << "\n";
        err << "tripleheap analyze: --solutions: level " << o.level << ", deal seed " << d.seed << ": "
            << error << "\n";
        // One failed solution does not stop the others; it only makes the exit status 1.
        ++failed;
    }
    if (terminal) {
        DrawProgress(err, written + failed, total, "solutions");
        err << "\n";
    }
    out << "solutions: " << written << " of " << total << " winnable deals played to the won level in "
        << o.solutions.string() << "\n";
    return failed ? 1 : 0;
}

} // namespace

// Whatever can fail early is tried before the deals: the map, the solutions folder, the CSV file.
// Returns 0 on success, 1 on a failure and 128 plus the signal's number when interrupted.
int RunAnalyze(const AnalyzeOptions& o, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::optional<HeapSource> source = LoadHeapSource(o, error);
    if (!source) {
        err << "tripleheap " << error << "\n";
        return 1;
    }
    // Has to live until the function returns, since the CSV and solution steps check the signal
    // too.
    const Interrupts interrupts;
    if (!o.solutions.empty()) {
        // Tried now, as the CSV file is, rather than after the deals.
        std::error_code ec;
        ReplacingFile probe;
        // create_directories also returns false when the folder already exists, so only false
        // together with an error code is a failure. The probe is opened but never committed.
        if ((!std::filesystem::create_directories(o.solutions, ec) && ec) ||
            !probe.Open(o.solutions / SolutionFileName(o.level, 0), error)) {
            err << "tripleheap analyze: cannot write in the folder " << o.solutions.string()
                << " for --solutions: " << (ec ? ec.message() : error) << "\n";
            return 1;
        }
    }
    // The table goes beside the CSV file and replaces it only when whole; made now, so a
    // folder that cannot be written fails before the deals rather than after.
    ReplacingFile csv;
    if (!o.csv.empty() && !csv.Open(o.csv, error)) {
        err << "tripleheap analyze: cannot write the CSV file " << o.csv.string() << ": " << error << "\n";
        return 1;
    }
    auto interrupted = [&](long long dealt) {
        csv.Discard();
        err << "tripleheap analyze: interrupted after " << dealt << " of " << o.deals << " deals";
        if (!o.csv.empty()) err << "; " << o.csv.string() << " is left as it was";
        err << "\n";
        return 128 + Interrupts::signal();
    };
    const long long total = o.deals;
    // hardware_concurrency may return 0 when the count is unknown.
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    // Never more threads than deals: 8 cores and 3 deals start 3 threads.
    const int jobs =
        static_cast<int>(std::min<long long>(o.jobs > 0 ? o.jobs : static_cast<int>(hardware), total));
    // Sized in full before the threads start. The vector never reallocates under them and each
    // writes only to elements it has claimed, so no lock is needed.
    std::vector<DealResult> results(static_cast<std::size_t>(total));
    std::atomic<long long> next{0};
    std::atomic<long long> done{0};
    const auto start = std::chrono::steady_clock::now();
    // Each deal stands alone and lands in its own place: the same table whatever the threads.
    auto work = [&] {
        // fetch_add hands each index to one worker. The signal is checked before an index is
        // claimed, so a claimed deal is always finished and done counts exactly the deals
        // analysed. next may end above total, as each worker's last claim can overshoot.
        for (long long i; !Interrupts::signal() && (i = next.fetch_add(1)) < total;) {
            results[static_cast<std::size_t>(i)] =
                AnalyzeDeal(*source, DealSeed(o.seed, static_cast<std::uint64_t>(i)), o.budget);
            done.fetch_add(1);
        }
    };
    std::vector<std::thread> threads;
    for (int j = 0; j < jobs; ++j)
        threads.emplace_back(work);
    const bool terminal = &err == &std::cerr && ::isatty(STDERR_FILENO);
    if (terminal) {
        // At most ten times a second, in place.
        while (done.load() < total && !Interrupts::signal()) {
            DrawProgress(err, done.load(), total);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        DrawProgress(err, done.load(), total);
        err << "\n";
    }
    for (std::thread& t : threads)
        t.join();
    // Checked after the join, when done no longer changes. An interrupted run has unfilled
    // results, so no table is printed from them.
    if (Interrupts::signal()) return interrupted(done.load());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    out << Table(o, *source, results);
    out << "time: " << Fixed(seconds, 2) << " s, "
        << Fixed(static_cast<double>(total) / std::max(seconds, 1e-9), 1) << " deals/s on " << jobs
        << (jobs == 1 ? " thread" : " threads") << "\n";
    if (csv.is_open()) {
        WriteCsv(csv.stream(), results);
        // The last chance to stop before Commit replaces the earlier CSV file. The table is
        // already printed by then.
        if (Interrupts::signal()) return interrupted(total);
        if (!csv.Commit(error)) {
            err << "tripleheap analyze: " << error << "\n";
            return 1;
        }
    }
    if (!o.solutions.empty()) return WriteSolutions(o, *source, results, out, err);
    return 0;
}

// Exit status 2 is kept for options that do not parse; help goes to out with status 0, and
// everything else is RunAnalyze's status.
int AnalyzeCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::optional<AnalyzeOptions> o = ParseAnalyzeOptions(argc, argv, error);
    if (!o) {
        err << "tripleheap " << error << "\n";
        return 2;
    }
    if (o->help) {
        out << AnalyzeUsageText();
        return 0;
    }
    return RunAnalyze(*o, out, err);
}
