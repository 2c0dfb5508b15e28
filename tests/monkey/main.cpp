// The monkey: seeded random games of the real game, headless and in process, each checked
// against the game's rules after every frame; a failing game is shrunk to a short replay.

#include <chrono>
#include <iostream>
#include <map>
#include <sys/wait.h>

#include "monkey/isolated.h"
#include "monkey/options.h"
#include "monkey/shrink.h"

namespace {

using monkey::Action;
using monkey::GameSetup;
using monkey::Outcome;
using Clock = std::chrono::steady_clock;

// Plays of a failing game before it is shrunk, to see that its actions bring the failure back.
constexpr int kReplaysBeforeShrinking = 3;

// Scrambles a seed so that neighbouring seeds make unrelated choices. The addition, the shifts
// with xor and the products with odd constants can each be undone, so two different seeds never
// give the same result.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// What a game's seed chooses besides the game's own random source: the clock's step (1/60 s
// or 1/64 s), a phone's channel now and then (its back key asks the exit dialog), and now and
// then no adverts.
GameSetup SetupOf(std::uint64_t seed) {
    // Hunt hands out consecutive seeds, so the choices come from the mixed value, each from bits
    // of its own: bit 0 picks the step, bits 8 and 9 the channel (one seed in four gets the
    // phone's) and bits 16 to 18 the adverts (one in eight gets none). Changing any of this
    // changes the game that a seed number stands for.
    const std::uint64_t h = Mix(seed);
    GameSetup s;
    s.seed = seed;
    s.stepsPerSecond = (h & 1) ? 64 : 60;
    s.channel = (h >> 8) % 4 == 0 ? "oppoAd" : "desktop";
    s.ads = (h >> 16) % 8 == 0 ? "none" : "success";
    return s;
}

// Makes a rule's text fit for a file name: a run of other characters becomes one dash, with none
// at the start or the end. "bar: 7 > 6!" gives "bar-7-6", and a text without a letter or digit
// gives "failure".
std::string Slug(const std::string& rule) {
    std::string s;
    for (char c : rule)
        if (std::isalnum(static_cast<unsigned char>(c)))
            s += c;
        else if (!s.empty() && s.back() != '-')
            s += '-';
    while (!s.empty() && s.back() == '-')
        s.pop_back();
    return s.empty() ? "failure" : s;
}

// Callers give either a list with no random actions or an empty list with a number of them. The
// frame of --break-at-frame goes into every plan, so a failure made that way comes back when the
// game is replayed, shrunk or taped.
monkey::Plan PlanOf(const monkey::Options& o, std::vector<Action> actions, int randomActions) {
    monkey::Plan p;
    p.actions = std::move(actions);
    p.randomActions = randomActions;
    p.breakAtFrame = o.breakAtFrame;
    return p;
}

// Only a game in a child process gets the time limit. In this process nothing here bounds how long
// an action takes.
Outcome Play(const monkey::Options& o, const GameSetup& setup, const monkey::Plan& plan) {
    return o.inProcess ? monkey::PlayHere(setup, plan) : monkey::PlayIsolated(setup, plan, o.timeoutSeconds);
}

// The outcome must hold a violation, which is read without a test.
void PrintViolation(const GameSetup& setup, const Outcome& out) {
    std::cout << "\nmonkey: " << monkey::SetupLine(setup) << " broke \"" << out.violation->rule << "\" after "
              << monkey::CountActions(out.actions) << " actions and " << out.frames << " frames:\n  "
              << out.violation->detail << "\n";
    if (!out.log.empty()) {
        std::cout << "the game's last log lines:\n";
        for (const std::string& l : out.log)
            std::cout << "  " << l << "\n";
    }
}

// Beside a failing game's replay file, its last launch as the game records its runs, so that
// the game itself replays it: the game played once more, taped.
void WriteRecording(const monkey::Options& o, const monkey::Replay& r, const std::string& rule,
                    std::filesystem::path file) {
    // The path is a copy, so the caller's keeps its own extension: "x-seed5.txt" is taped to
    // "x-seed5.jsonl".
    file.replace_extension(".jsonl");
    // A recording left by an earlier run would otherwise lie beside the new replay when this play
    // writes none. The error code keeps a failed removal from throwing.
    std::error_code ec;
    std::filesystem::remove(file, ec);
    monkey::Plan plan = PlanOf(o, r.actions, 0);
    plan.recording = file;
    const Outcome out = Play(o, r.setup, plan);
    if (out.violation && out.violation->rule != rule) {
        // Another failure's recording would mislead whoever replays it beside this one.
        std::filesystem::remove(file, ec);
        std::cout << "no recording " << file.string() << ": played again, the game broke \""
                  << out.violation->rule << "\" instead\n";
    } else if (!out.recording.empty())
        std::cout << out.recording << "\n";
    else
        std::cout << "no recording " << file.string() << ": played again, the game "
                  << (out.violation ? "ended in \"" + out.violation->rule + "\" before it was written"
                                    : std::string("kept every rule"))
                  << "\n";
}

// A replay that cannot be written is only reported, and the recording is tried all the same. Each
// call therefore plays the game once more.
void Write(const monkey::Options& o, const std::filesystem::path& file, const monkey::Replay& r,
           const std::string& rule, const std::vector<std::string>& comments) {
    std::string error;
    if (monkey::WriteReplay(file, r, comments, &error))
        std::cout << "written: " << file.string() << "\n";
    else
        std::cout << "could not write " << file.string() << ": " << error << "\n";
    WriteRecording(o, r, rule, file);
}

// LeakSanitizer's "fatal error" is its tracer failing, not a leak or a fault of the game.
bool LeakCheckerFailed(const monkey::Violation& v) {
    // The tracer's message alone is not enough. If the same text also holds a memory error, a
    // detected leak or undefined behaviour, the violation stands as the game's own.
    return v.detail.find("LeakSanitizer has encountered a fatal error") != std::string::npos &&
           v.detail.find("ERROR: AddressSanitizer") == std::string::npos &&
           v.detail.find("ERROR: LeakSanitizer: detected") == std::string::npos &&
           v.detail.find("runtime error:") == std::string::npos;
}

// Shrinks a failing game, prints the short list and writes it as a replay; the full list too.
void Report(const monkey::Options& o, const GameSetup& setup, const Outcome& out, const std::string& name) {
    PrintViolation(setup, out);
    const std::string rule = out.violation->rule;
    const std::vector<std::string> about = {"broke \"" + rule +
                                            "\": " + out.violation->detail.substr(0, 2000)};
    std::cout << "its actions, as a replay:\n" << monkey::FormatReplay({setup, out.actions});
    // The full list is written before any shrinking, so the failure is already on disk if the
    // shrinking is cut short.
    Write(o, o.out / (name + "-full.txt"), {setup, out.actions}, rule, about);
    if (!o.shrink) return;

    // A failure that the same actions do not bring back depends on more than them (threads,
    // real time): nothing to shrink, and the full list is what there is.
    bool again = false;
    // The first play that breaks the same rule ends the loop. Breaking another rule does not count
    // as the failure coming back.
    for (int i = 0; i < kReplaysBeforeShrinking && !again; ++i) {
        const Outcome replayed = Play(o, setup, PlanOf(o, out.actions, 0));
        again = replayed.violation && replayed.violation->rule == rule;
    }
    if (!again) {
        std::cout << "the same actions played again " << kReplaysBeforeShrinking
                  << " times did not fail: the failure depends on more than the actions (timing, threads)\n";
        return;
    }
    std::cout << "shrinking (at most " << o.shrinkSeconds << " s)..." << std::endl;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(o.shrinkSeconds));
    // Starts as the failure first found, so there is a violation to print below even when the last
    // play does not fail the same way.
    Outcome last = out;
    // Tells Shrink whether a shorter list still fails. Only the same rule counts, or the shrinking
    // could drift to some other failure and the replay would no longer show the one reported. The
    // trace returned is what the play says it did, with its costs, and not the candidate itself.
    monkey::Probe probe = [&](const std::vector<Action>& candidate) -> std::optional<monkey::Trace> {
        Outcome tried = Play(o, setup, PlanOf(o, candidate, 0));
        if (!tried.violation || tried.violation->rule != rule) return std::nullopt;
        return monkey::Trace{tried.actions, tried.costs};
    };
    // The deadline bounds Shrink alone. The play after it and the one that makes the recording
    // come on top.
    monkey::ShrinkReport report;
    std::vector<Action> shrunk = monkey::Shrink({out.actions, out.costs}, probe, deadline, &report);
    // The shrunk list once more, for the detail of its own failure.
    Outcome final = Play(o, setup, PlanOf(o, shrunk, 0));
    if (final.violation && final.violation->rule == rule)
        last = final;
    else
        std::cout
            << "(played again, the shrunk game did not fail the same way: the game is not deterministic)\n";
    std::cout << "shrunk from " << out.actions.size() << " lines to " << shrunk.size() << " in "
              << report.runs << " runs" << (report.finished ? "" : " (the time ran out)") << ":\n";
    PrintViolation(setup, last);
    if (!last.output.empty()) std::cout << "what it printed:\n" << last.violation->detail << "\n";
    std::cout << monkey::FormatReplay({setup, shrunk});
    Write(o, o.out / (name + ".txt"), {setup, shrunk}, rule,
          {"broke \"" + rule + "\": " + last.violation->detail.substr(0, 2000),
           "replay: tripleheap_monkey --replay FILE"});
}

// Sums up the games of a run. Add reads the outcome's "reached" text, so its form matters:
// "level=3 panels=A,B" counts one game at level 3 and one for each of A and B. The panels must
// come last, because their list is taken to the end of the text.
struct Tally {
    long long games = 0, actions = 0, frames = 0;
    std::map<std::string, long long> reached; // games that opened each panel
    std::map<int, long long> levels;          // games by the highest level reached
    void Add(const Outcome& out) {
        ++games;
        actions += monkey::CountActions(out.actions);
        frames += out.frames;
        const std::size_t at = out.reached.find("level=");
        // The number starts after the six characters of "level=", and atoi stops at the first
        // character that is not a digit.
        if (at != std::string::npos) ++levels[std::atoi(out.reached.c_str() + at + 6)];
        const std::size_t panels = out.reached.find("panels=");
        // A game without a panel list has by now been counted in the totals and by its level.
        if (panels == std::string::npos) return;
        std::string list = out.reached.substr(panels + 7);
        for (std::size_t from = 0; from < list.size();) {
            // Without a further comma the end of the list stands in for it, so the last name is
            // taken too. In "A,B" the first turn takes A and goes on at 2, the second takes B and
            // goes on at 4, past the end.
            const std::size_t comma = std::min(list.find(',', from), list.size());
            ++reached[list.substr(from, comma - from)];
            from = comma + 1;
        }
    }
    void Print(double seconds) const {
        std::cout << "monkey: " << games << " games, " << actions << " actions, " << frames << " frames in "
                  << seconds << " s (" << (seconds > 0 ? static_cast<long long>(frames / seconds) : 0)
                  << " frames/s)\n";
        std::cout << "  highest level:";
        for (const auto& [level, n] : levels)
            std::cout << " " << level << ": " << n;
        std::cout << "\n  games that opened:";
        for (const auto& [panel, n] : reached)
            std::cout << " " << panel << " " << n;
        std::cout << "\n";
    }
};

// The result is the process's exit code: 0 when every rule held, 1 when one broke, 2 when the file
// could not be read.
int Replay(const monkey::Options& o) {
    std::string error;
    const std::optional<monkey::Replay> r = monkey::ReadReplay(o.replay, &error);
    if (!r) {
        std::cerr << "tripleheap_monkey: " << error << "\n";
        return 2;
    }
    const auto start = Clock::now();
    const Outcome out = Play(o, r->setup, PlanOf(o, r->actions, 0));
    Tally t;
    t.Add(out);
    if (out.violation) {
        // The files written are named after the replay: "x.txt" gives "x-full.txt" in the output
        // folder, and "x.txt" there as well if it is shrunk.
        Report(o, r->setup, out, o.replay.stem().string());
        t.Print(std::chrono::duration<double>(Clock::now() - start).count());
        return 1;
    }
    std::cout << "replay " << o.replay.string() << ": every rule held (" << out.reached << ")\n";
    t.Print(std::chrono::duration<double>(Clock::now() - start).count());
    return 0;
}

int Hunt(const monkey::Options& o) {
    // A seed from the clock is kept below a million so that it is short to type, and it is printed
    // so that the run can be repeated with --seed.
    const std::uint64_t first =
        o.seedGiven
            ? o.seed
            : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) %
                  1000000;
    std::cout << "monkey: seeds from " << first << ", " << o.actions << " actions a game" << std::endl;
    const auto start = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    Tally tally;
    // Holds the first failure to come in, which is the one reported. Games still running then are
    // finished and counted, but a failure of theirs is not written up.
    std::optional<std::pair<GameSetup, Outcome>> failed;
    long long next = 0;
    // Asked before each start, never during a game, so a game under way when the time runs out is
    // still played to its end. A negative bound means none.
    auto more = [&] {
        return !failed && (o.games < 0 || next < o.games) && (o.seconds < 0 || elapsed() < o.seconds);
    };
    // Judges one finished game for both ways of playing. The outcome is a copy, so a second play
    // can take its place before anything is counted or kept.
    auto done = [&](const GameSetup& setup, Outcome out) {
        if (out.violation && LeakCheckerFailed(*out.violation)) {
            // The leak checker's own tracer fails now and then at a process's exit; that says
            // nothing of the game, so the game is played again and judged by that.
            std::cout << monkey::SetupLine(setup)
                      << ": LeakSanitizer itself failed at the exit; the game is played again" << std::endl;
            out = Play(o, setup, PlanOf(o, out.actions, 0));
        }
        tally.Add(out);
        if (o.verbose)
            std::cout << monkey::SetupLine(setup) << ": " << monkey::CountActions(out.actions) << " actions, "
                      << out.frames << " frames, " << out.reached
                      << (out.violation ? ", broke \"" + out.violation->rule + "\"" : "") << std::endl;
        if (o.keepGames)
            monkey::WriteReplay(o.out / ("game-" + std::to_string(setup.seed) + ".txt"), {setup, out.actions},
                                {out.reached}, nullptr);
        if (out.violation && !failed) failed.emplace(setup, out);
    };
    if (o.inProcess) {
        while (more()) {
            // The games take consecutive seeds: from 100, the third game plays seed 102.
            const GameSetup setup = SetupOf(first + static_cast<std::uint64_t>(next++));
            done(setup, monkey::PlayHere(setup, PlanOf(o, {}, o.actions)));
        }
    } else {
        // Keyed by process id, since that is all waitpid gives back to tell which game has ended.
        std::map<pid_t, std::pair<GameSetup, std::unique_ptr<monkey::IsolatedGame>>> running;
        for (;;) {
            // Tops the running games up to the number of jobs. With four jobs from seed 100, seeds
            // 100 to 103 start at once and the first to end makes room for 104.
            while (static_cast<int>(running.size()) < o.jobs && more()) {
                const GameSetup setup = SetupOf(first + static_cast<std::uint64_t>(next++));
                auto game =
                    std::make_unique<monkey::IsolatedGame>(setup, PlanOf(o, {}, o.actions), o.timeoutSeconds);
                // Read before the game is moved into the map, since the pointer is null
                // afterwards.
                const pid_t pid = game->pid();
                running.emplace(pid, std::make_pair(setup, std::move(game)));
            }
            // At least one job is allowed, so nothing running here means that no further game may
            // start.
            if (running.empty()) break;
            int status = 0;
            const pid_t pid = ::waitpid(-1, &status, 0);
            if (pid < 0) {
                // A signal that interrupts the wait is no error, so the wait starts again. Any
                // other error ends the loop.
                if (errno == EINTR) continue;
                break;
            }
            auto it = running.find(pid);
            if (it == running.end()) continue;
            // The wait above has already reaped the child, so its status is handed on: it cannot
            // be waited for twice. The entry is erased only afterwards, because the setup and the
            // game are still read from it.
            done(it->second.first, it->second.second->Finish(status));
            running.erase(it);
        }
    }
    // Taken before the report, so that the time spent shrinking does not lower the frames per
    // second printed for the hunt.
    const double seconds = elapsed();
    if (failed) {
        Report(o, failed->first, failed->second,
               Slug(failed->second.violation->rule) + "-seed" + std::to_string(failed->first.seed));
        tally.Print(seconds);
        return 1;
    }
    tally.Print(seconds);
    std::cout << "monkey: every rule held\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const std::optional<monkey::Options> o = monkey::ParseOptions(argc, argv, &error);
    if (!o) {
        // No options and no reason means that help was asked for, which is a success. A bad
        // command line prints to the error stream and exits with 2.
        if (error.empty()) {
            std::cout << monkey::Usage();
            return 0;
        }
        std::cerr << "tripleheap_monkey: " << error << "\n" << monkey::Usage();
        return 2;
    }
    return o->replay.empty() ? Hunt(*o) : Replay(*o);
}
