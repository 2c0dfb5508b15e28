/*
 * Turns the command line into Options, or into the reason it is refused. ParseOptions goes through
 * the arguments once: a plain flag sets its field, any other option takes the next argument as its
 * value, and Number reads the numeric ones. What depends on several options, the shrinking and the
 * default number of games, is settled after the loop, so the order of the flags does not matter.
 * Of a value given twice the last one holds.
 */
#include "monkey/options.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace monkey {

namespace {

// Accepts a text only if all of it is the number, so "12x" is refused. The target may have been
// changed even when the result is false, so callers must not use it then.
template <class T>
bool Number(std::string_view s, T& into) {
    if constexpr (std::is_floating_point_v<T>) {
        try {
            std::size_t used = 0;
            // Throws when there is no number or it is out of range, which the catch turns into a
            // refusal. It also reads "inf" and "nan", hence the test for a finite value.
            into = static_cast<T>(std::stod(std::string(s), &used));
            return used == s.size() && std::isfinite(into);
        } catch (...) {
            return false;
        }
    } else {
        // A number too large for the type is an error here and does not wrap round. For an
        // unsigned type such as the seed's, a minus sign is refused as well.
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), into);
        return ec == std::errc() && end == s.data() + s.size();
    }
}

} // namespace

// The defaults named in this text repeat those in Options and the 10 games set in ParseOptions, so
// they have to be changed together.
std::string Usage() {
    return "usage: tripleheap_monkey [--seed S] [--games N] [--seconds T] [--actions A] [--replay FILE] "
           "[--out DIR]\n"
           "                         [--jobs J] [--shrink-seconds T] [--no-shrink] [--shrink] [--in-process] "
           "[--verbose] [--keep-games]\n"
           "                         [--break-at-frame N]\n"
           "  --seed S            the first game's seed (default: from the clock); game i plays seed S + i\n"
           "  --games N           games to play (default 10 without --seconds)\n"
           "  --seconds T         start no game after T seconds\n"
           "  --actions A         actions per game (default 500)\n"
           "  --replay FILE       play a replay file alone; it passes when every rule holds\n"
           "  --out DIR           where failing games are written (default monkey-found)\n"
           "  --jobs J            games played at once (default 1)\n"
           "  --shrink-seconds T  time for shrinking a failing game (default 300)\n"
           "  --no-shrink         write a failing game as it was\n"
           "  --shrink            shrink a failing replay too\n"
           "  --in-process        play in this process, not in a child each (a crash ends the monkey)\n"
           "  --verbose           a line for each game: how deep it got\n"
           "  --keep-games        write every game to --out as a replay, game-SEED.txt\n"
           "  --break-at-frame N  for the monkey's own tests: every game breaks a rule at frame N\n";
}

// The error pointer must not be null. On success its text is left as it was.
std::optional<Options> ParseOptions(int argc, char** argv, std::string* error) {
    Options o;
    o.shrink = true;
    bool shrinkReplay = false, noShrink = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        // Moves the loop's own index on, so the value is not read as an option on the next turn.
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string_view(argv[++i]);
        };
        auto bad = [&](const char* what) {
            *error = std::string(flag) + " " + what;
            return std::nullopt;
        };
        if (flag == "--no-shrink") {
            noShrink = true;
        } else if (flag == "--shrink") {
            shrinkReplay = true;
        } else if (flag == "--keep-games") {
            o.keepGames = true;
        } else if (flag == "--verbose") {
            o.verbose = true;
        } else if (flag == "--in-process") {
            o.inProcess = true;
        } else if (flag == "--help" || flag == "-h") {
            *error = "";
            return std::nullopt;
        } else {
            const auto v = value();
            if (!v) return bad("needs a value");
            if (flag == "--seed") {
                if (!Number(*v, o.seed)) return bad("takes a whole number from 0");
                o.seedGiven = true;
            } else if (flag == "--games") {
                if (!Number(*v, o.games) || o.games < 1) return bad("takes a whole number from 1");
            } else if (flag == "--seconds") {
                // A negative bound is refused, because -1 is how Options says that none was given.
                if (!Number(*v, o.seconds) || o.seconds < 0) return bad("takes a number of seconds from 0");
            } else if (flag == "--actions") {
                if (!Number(*v, o.actions) || o.actions < 0) return bad("takes a whole number from 0");
            } else if (flag == "--replay") {
                o.replay = std::string(*v);
            } else if (flag == "--out") {
                o.out = std::string(*v);
            } else if (flag == "--jobs") {
                if (!Number(*v, o.jobs) || o.jobs < 1 || o.jobs > 256)
                    return bad("takes a whole number from 1 to 256");
            } else if (flag == "--break-at-frame") {
                if (!Number(*v, o.breakAtFrame) || o.breakAtFrame < 0)
                    return bad("takes a whole number from 0");
            } else if (flag == "--shrink-seconds") {
                if (!Number(*v, o.shrinkSeconds) || o.shrinkSeconds < 0)
                    return bad("takes a number of seconds from 0");
            } else {
                *error = "unknown option " + std::string(flag);
                return std::nullopt;
            }
        }
    }
    // A random game is shrunk unless --no-shrink is given, a replay only with --shrink. When both
    // are given, --no-shrink wins.
    o.shrink = o.replay.empty() ? !noShrink : shrinkReplay && !noShrink;
    // Without either bound the hunt would go on until a game failed. With --seconds alone the
    // number of games stays unbounded.
    if (o.games < 0 && o.seconds < 0) o.games = 10;
    return o;
}

} // namespace monkey
