/*
 * Turns the command line into plain structs of settings, for the game itself and for the separate
 * analyze command. Both parsers walk the arguments once, check each value as they meet its flag,
 * and then check after the loop which flags go together, so the order of flags does not matter.
 * The first problem ends the parse: the caller gets nullopt and a sentence in `error`. Nothing is
 * printed or opened here, and apart from the comparison of two analyze paths the disk is not
 * looked at. The usage texts are written by hand beside the parsers and have to change with them.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <string_view>

#include "shell/deliberate_fault.h"

namespace {

// Accepts a text only when the whole of it is one number in T's range. std::from_chars skips no
// blanks and takes no leading plus, and for an unsigned T it takes no minus either, so " 5", "+5"
// and, for a seed, "-1" all fail. When no number can be read, or it is out of range, `out` keeps
// its value.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    // Both halves are needed: `ec` reports an empty text or a number too large for T, while "12x"
    // parses as 12 without an error and is refused only because `p` stops at the x.
    return ec == std::errc() && p == end;
}

// std::stod throws on a text without a number and on one out of range; the catch turns both into
// false. It follows the C locale's decimal sign, unlike ParseNumber, and may have set `out` even
// when the answer is false, so callers must not use the value then.
bool ParseDouble(const std::string& text, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(text, &used);
        // `used` is how far std::stod read: for "0.5s" it is 3 of 4 characters, so the text is
        // refused. std::stod also reads "inf" and "nan", which the finite test keeps out; a NaN
        // would otherwise pass the range checks of --step, since each comparison with it is false.
        return used == text.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// One file by any two names: a link, hard or symbolic, or another spelling of the path.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    // The overloads that take an error code are used so that an unreadable folder gives an answer
    // here instead of an exception.
    std::error_code ec;
    // std::filesystem::equivalent compares the files on disk, which is what finds a hard link
    // under another name, but it needs files that exist. Should it fail all the same, the
    // comparison of paths below decides.
    if (std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec)) {
        const bool same = std::filesystem::equivalent(a, b, ec);
        if (!ec) return same;
    }
    // One of them is not there (yet): the paths themselves, each made whole.
    auto whole = [](const std::filesystem::path& p) {
        std::error_code e;
        // weakly_canonical resolves links in the part of the path that exists and tidies the rest
        // as text, so a CSV not yet written still compares: "out.csv" and "./sub/../out.csv" come
        // out the same. If that fails, the absolute path is tidied as text alone.
        std::filesystem::path w = std::filesystem::weakly_canonical(std::filesystem::absolute(p, e), e);
        return e ? std::filesystem::absolute(p, e).lexically_normal() : w;
    };
    return whole(a) == whole(b);
}

} // namespace

// The defaults and ranges in this text are typed in, not taken from the code: 1/60, 1080x2248 and
// "0 or 1" repeat Options::step, the screen size and kLastRunLevel, so a change to one of those
// needs a change here.
std::string UsageText() {
    return "Usage: tripleheap [options]\n"
           "\n"
           "Tap the items that nothing covers; three of a kind in the bar break.\n"
           "The game opens a window; without a display, run it with --headless.\n"
           "\n"
           "Options:\n"
           "  --headless          run without a window or sound, on a virtual clock\n"
           "  --step S            headless: seconds of game time per frame (default 1/60)\n"
           "  --frames N          stop after N frames\n"
           "  --control           read JSON commands on stdin, answer on stdout; time moves only\n"
           "                      when a command steps it (in the window too)\n"
           "  --autoplay          a bot plays the day's run through the game's own input and prints\n"
           "                      a line per level; headless as fast as it can, in the window at\n"
           "                      play speed\n"
           "  --seed N            seed of the random source, to replay a run (default: clock)\n"
           "  --data-dir DIR      where settings and saved state live\n"
           "                      (default: $XDG_DATA_HOME/tripleheap or ~/.local/share/tripleheap)\n"
           "  --assets DIR        resource folder (default: next to the executable)\n"
           "  --screen WxH        headless screen size in pixels (default 1080x2248)\n"
           "  --channel NAME      the device SDK's channel name for this run (default: sdk-host.json)\n"
           "  --ads success|none  whether the desktop SDK has adverts to show (default: sdk-host.json)\n"
           "  --java-activity CLASS\n"
           "                      the SDK's Java calls go through JNI to the activity in CLASS's public\n"
           "                      static field currentActivity, in a Java VM in the game's process\n"
           "                      (default: the desktop activity answers them)\n"
           "  --java-class-path PATH\n"
           "                      where CLASS and its classes are: jars and folders joined by ':'\n"
           "  --lang zh|en        the language of the game's texts (default: the system locale,\n"
           "                      LC_ALL, LC_MESSAGES or LANG: Chinese for zh..., else English)\n"
           "  --view-map N        show map N's heap with kinds dealt as for level N - 1, to judge the art\n"
           "  --font FILE         window: the font for texts (default: WenQuanYi Micro Hei,\n"
           "                      found through fontconfig)\n"
           "  --screenshot FILE   window: run --frames frames (default 30), save the last one as a\n"
           "                      PNG file and exit\n"
           "  --fullscreen        window: open on the whole display (F11 switches either way)\n"
           "  --record FILE       write the run down in FILE as it goes (JSON lines), and print the\n"
           "                      digest of its last state at the end\n"
           "  --replay FILE       play a recording again: headless as fast as it can, in the window\n"
           "                      at its pace; its seed, language, channel and adverts are used, and\n"
           "                      it prints the digest of its last state at the end\n"
           "  --dev               enable the developer keys (Q resets progress, W forges a new day,\n"
           "                      E clears the bar)\n"
           "  --verbose           echo every log line to stderr\n"
           "  --level N           developers: today's run at level N (0 or 1) from the start\n"
           "  --deal-seed S       developers: each heap dealt from seed S, as deal S of\n"
           "                      tripleheap analyze (whose CSV names each deal's seed)\n"
           "  --deliberate-fault NAME\n"
           "                      developers: the game crashes on purpose, to test crash reports and\n"
           "                      replays; NAME: null-at-third-landing (the third item to land in\n"
           "                      the bar reads through a null pointer)\n"
           "  --version           print the version and exit\n"
           "  --help              print this help and exit\n"
           "\n"
           "       tripleheap analyze --level N --deals K [...]\n"
           "                      deal K heaps of level N and measure the bot and the solver on them\n"
           "                      (see tripleheap analyze --help)\n";
}

// The result starts from the defaults in Options, and a flag given twice keeps its last value.
// --help and --version only set a field: the arguments after them are still parsed, so a bad flag
// behind --help is still reported as an error.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error) {
    Options o;
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the flag, and on a missing one leaves the message in `error`,
        // so that callers just return. The value is taken as it stands, dashes included: in
        // "--frames -3" the -3 reaches the range check and gets that flag's own message.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value (see --help)";
                return false;
            }
            // Moving `i` here keeps the loop from reading the value as the next flag.
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--control") {
            o.control = true;
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--dev") {
            o.dev = true;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--step") {
            if (!value(v)) return std::nullopt;
            // Zero is refused, as game time would stand still; 1 itself is allowed. So "0.5"
            // passes, "0" and "1.5" do not.
            if (!ParseDouble(v, o.step) || o.step <= 0.0 || o.step > 1.0) {
                error = "--step needs seconds above 0 and at most 1, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (arg == "--frames") {
            if (!value(v)) return std::nullopt;
            // 0 is a valid count. The default of -1 stands for no limit given, and since negative
            // numbers are refused it cannot be typed in.
            if (!ParseNumber(v, o.frames) || o.frames < 0) {
                error = "--frames needs a whole number of frames, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (arg == "--seed") {
            if (!value(v)) return std::nullopt;
            // Parsed into a local first because Options::seed is optional: it stays empty unless
            // the flag was given, which keeps "no seed" apart from seed 0.
            std::uint64_t seed = 0;
            if (!ParseNumber(v, seed)) {
                error = "--seed needs a whole number, not \"" + v + "\"";
                return std::nullopt;
            }
            o.seed = seed;
        } else if (arg == "--level") {
            if (!value(v)) return std::nullopt;
            // The upper bound and the number in the message both come from kLastRunLevel, so they
            // move together when the day's run gets longer; the usage text does not.
            int level = -1;
            if (!ParseNumber(v, level) || level < 0 || level > kLastRunLevel) {
                error = "--level needs a level of the day's run from 0 to " + std::to_string(kLastRunLevel) +
                        ", not \"" + v + "\"";
                return std::nullopt;
            }
            o.level = level;
        } else if (arg == "--deal-seed") {
            if (!value(v)) return std::nullopt;
            std::uint64_t seed = 0;
            if (!ParseNumber(v, seed)) {
                error = "--deal-seed needs a whole number from 0, not \"" + v + "\"";
                return std::nullopt;
            }
            o.dealSeed = seed;
        } else if (arg == "--deliberate-fault") {
            if (!value(v)) return std::nullopt;
            // Parse serves only as a check here: the name is stored as text. The message takes the
            // list of names from the same module, so a new fault shows up in it without a change
            // here.
            if (!deliberate_fault::Parse(v)) {
                error = "--deliberate-fault needs the name of a fault: " +
                        std::string(deliberate_fault::Names()) + ", not \"" + v + "\"";
                return std::nullopt;
            }
            o.deliberateFault = v;
        } else if (arg == "--data-dir") {
            if (!value(v)) return std::nullopt;
            o.dataDir = v;
        } else if (arg == "--assets") {
            if (!value(v)) return std::nullopt;
            o.assetDir = v;
        } else if (arg == "--view-map") {
            if (!value(v)) return std::nullopt;
            // 0 is the value of Options::viewMap that means "play the game", so the numbers of
            // maps begin at 1. Whether the map exists is not looked at here.
            if (!ParseNumber(v, o.viewMap) || o.viewMap < 1) {
                error = "--view-map needs a map number from 1, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (arg == "--channel") {
            if (!value(v)) return std::nullopt;
            // The empty name has its own test because find_first_not_of finds no wrong character
            // in an empty string and would let it through. The limit of 64 counts bytes, which for
            // the allowed ASCII characters are the same as letters.
            if (v.empty() || v.size() > 64 ||
                v.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.") !=
                    std::string::npos) {
                error =
                    "--channel needs a channel name of letters, digits, '-', '_' or '.', not \"" + v + "\"";
                return std::nullopt;
            }
            o.channel = v;
        } else if (arg == "--ads") {
            if (!value(v)) return std::nullopt;
            if (v != "success" && v != "none") {
                error = "--ads needs \"success\" or \"none\", not \"" + v + "\"";
                return std::nullopt;
            }
            o.ads = v;
        } else if (arg == "--java-activity") {
            if (!value(v)) return std::nullopt;
            // A binary class name: identifiers joined by dots.
            const bool named =
                !v.empty() && v.front() != '.' && v.back() != '.' && v.find("..") == std::string::npos &&
                v.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_$.") ==
                    std::string::npos;
            // The dot tests refuse ".Activity", "org." and "org..Activity"; the dollar sign is
            // allowed so that a nested class such as org.example.Outer$Inner can be named.
            if (!named) {
                error =
                    "--java-activity needs a Java class name such as org.example.Activity, not \"" + v + "\"";
                return std::nullopt;
            }
            o.javaActivity = v;
        } else if (arg == "--java-class-path") {
            if (!value(v)) return std::nullopt;
            // A second --java-class-path replaces the first instead of adding to it, as with the
            // other flags.
            o.javaClassPath.clear();
            // Splits at the colons and skips empty parts. "a::b" has 4 characters: 0 to 1 gives
            // "a", the part at 2 is empty, 3 to 4 gives "b", and `at` becomes 5, which ends the
            // loop. The step past `end` is what guarantees an end, even for an empty text.
            for (std::size_t at = 0; at <= v.size();) {
                // find returns npos after the last colon; the minimum turns that into the end of
                // the text, so the last part needs no case of its own.
                const std::size_t end = std::min(v.find(':', at), v.size());
                if (end > at) o.javaClassPath.emplace_back(v.substr(at, end - at));
                at = end + 1;
            }
        } else if (arg == "--lang") {
            if (!value(v)) return std::nullopt;
            // An empty optional here means that the text is no known language, and the parse ends.
            // Without the flag the field also stays empty, and then the system locale decides.
            o.language = engine::ParseLanguage(v);
            if (!o.language) {
                error = "--lang needs \"zh\" (Chinese) or \"en\" (English), not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (arg == "--font") {
            if (!value(v)) return std::nullopt;
            o.font = v;
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--screenshot") {
            if (!value(v)) return std::nullopt;
            o.screenshot = v;
        } else if (arg == "--record" || arg == "--replay") {
            if (!value(v)) return std::nullopt;
            // An empty path is how Options says that the flag was not given, so an empty name
            // would silently switch the recording or the replay off.
            if (v.empty()) {
                error = arg + " needs a file name";
                return std::nullopt;
            }
            (arg == "--record" ? o.record : o.replay) = v;
        } else if (arg == "--screen") {
            if (!value(v)) return std::nullopt;
            const auto x = v.find('x');
            // Cut at the first x: "1080x2248" has it at 4, giving "1080" and "2248". The npos test
            // must come first, because `x + 1` would wrap to 0. In "1080x2248x2" the second part
            // is "2248x2", which ParseNumber refuses. Each side must be from 16 to 16384 pixels,
            // which also refuses negative sizes.
            if (x == std::string::npos || !ParseNumber(std::string_view(v).substr(0, x), o.screenWidth) ||
                !ParseNumber(std::string_view(v).substr(x + 1), o.screenHeight) || o.screenWidth < 16 ||
                o.screenHeight < 16 || o.screenWidth > 16384 || o.screenHeight > 16384) {
                error = "--screen needs WIDTHxHEIGHT in pixels, such as 1080x2248, not \"" + v + "\"";
                return std::nullopt;
            }
        } else {
            error = "unknown option " + arg + " (see --help)";
            return std::nullopt;
        }
    }
    // From here on only combinations are checked, after all flags are known. The first clash found
    // is the one reported, so with several at once the order of these tests decides the message.
    if (o.control && !o.screenshot.empty()) {
        error = "--screenshot runs on its own; under --control send {\"cmd\":\"screenshot\",\"file\":...}";
        return std::nullopt;
    }
    if (o.autoplay && (o.control || o.viewMap > 0 || !o.screenshot.empty())) {
        error = "--autoplay plays on its own: it does not go with --control, --view-map or --screenshot";
        return std::nullopt;
    }
    // Only an explicit --frames 0 gets here, since the default is -1; without --frames the
    // screenshot has its own default, given in the usage text.
    if (!o.screenshot.empty() && o.frames == 0) {
        error = "--screenshot saves the last frame drawn, and --frames 0 draws none: give 1 or more";
        return std::nullopt;
    }
    if (!o.screenshot.empty() && o.headless) {
        error = "--screenshot needs the window, not --headless";
        return std::nullopt;
    }
    // A replay already holds the input, so anything else that would drive the game or end the run
    // its own way is refused. --headless is not in the list: it only chooses how the recording is
    // played.
    if (!o.replay.empty() &&
        (o.control || o.autoplay || !o.record.empty() || o.viewMap > 0 || !o.screenshot.empty())) {
        error =
            "--replay takes its input from the file: it does not go with --control, --autoplay, --record, "
            "--view-map or --screenshot";
        return std::nullopt;
    }
    if (!o.javaClassPath.empty() && o.javaActivity.empty()) {
        error = "--java-class-path goes with --java-activity, which names the class to use";
        return std::nullopt;
    }
    if (o.fullscreen && o.headless) {
        error = "--fullscreen needs the window, not --headless";
        return std::nullopt;
    }
    return o;
}

// The solver's budget is the one number put in from its constant; the ranges 0 to 77, 1 to
// 10000000 and "0 or 1" are typed in and have to follow the checks in ParseAnalyzeOptions.
std::string AnalyzeUsageText() {
    return "Usage: tripleheap analyze --level N --deals K [--seed S] [--jobs J] [--csv FILE] [--map FILE]\n"
           "                          [--budget NODES] [--assets DIR] [--solutions DIR [--step S]]\n"
           "\n"
           "Deals K heaps of level N as the game deals them (deal i from the seed SplitMix64(S + i)) and\n"
           "plays each with the autoplay bot, without and with skills, and with an exhaustive solver\n"
           "that says whether the heap can be won without skills. Prints a table of the results.\n"
           "\n"
           "Options:\n"
           "  --level N        the level row to deal (0 to 77); its map unless --map is given\n"
           "  --deals K        how many heaps to deal (1 to 10000000)\n"
           "  --seed S         the seed the deals' seeds come from (default 1)\n"
           "  --jobs J         threads (default: one per hardware thread); the output is the same\n"
           "  --csv FILE       write one line per deal to FILE\n"
           "  --map FILE       a map file in the game's format; every item of its \"Box\" takes part,\n"
           "                   dealt in level N's kinds\n"
           "  --budget NODES   positions the solver may search per deal (default " +
           std::to_string(kDefaultSolverBudget) +
           ")\n"
           "  --assets DIR     the game's resource folder (default: next to the executable)\n"
           "  --solutions DIR  play each winnable deal's solution in the game (level 0 or 1) and write\n"
           "                   it to DIR as a recording that --replay plays to the won level\n"
           "  --step S         --solutions: seconds of game time per frame (default 1/60)\n"
           "  --help           print this help and exit\n";
}

// Expects argv to begin after the word "analyze", hence the loop from 0. Every message starts with
// "analyze:" to tell it from the game's own.
std::optional<AnalyzeOptions> ParseAnalyzeOptions(int argc, const char* const* argv, std::string& error) {
    AnalyzeOptions o;
    // The struct's own default is 0, so the real one is set here before the flags are read.
    o.budget = kDefaultSolverBudget;
    // Options for the step have a default, so the value alone cannot tell whether --step was
    // typed; the check after the loop needs to know.
    bool stepGiven = false;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string v;
        auto value = [&]() {
            if (i + 1 >= argc) {
                error = "analyze: option " + arg + " needs a value (see tripleheap analyze --help)";
                return false;
            }
            v = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--level") {
            if (!value()) return std::nullopt;
            if (!ParseNumber(v, o.level) || o.level < 0 || o.level > kLastLevelRow) {
                error = "analyze: --level needs a level from 0 to " + std::to_string(kLastLevelRow) +
                        ", not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (arg == "--deals") {
            if (!value()) return std::nullopt;
            if (!ParseNumber(v, o.deals) || o.deals < 1 || o.deals > 10000000) {
                error = "analyze: --deals needs a number of deals from 1 to 10000000, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (arg == "--seed") {
            if (!value()) return std::nullopt;
            if (!ParseNumber(v, o.seed)) {
                error = "analyze: --seed needs a whole number, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (arg == "--jobs") {
            if (!value()) return std::nullopt;
            // 0 means one thread per hardware thread in AnalyzeOptions, but it is reached by
            // leaving the flag out, not by typing 0.
            if (!ParseNumber(v, o.jobs) || o.jobs < 1 || o.jobs > 1024) {
                error = "analyze: --jobs needs a number of threads from 1 to 1024, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (arg == "--budget") {
            if (!value()) return std::nullopt;
            // The budget is unsigned, so "-5" already fails in ParseNumber and the comparison only
            // keeps out 0.
            if (!ParseNumber(v, o.budget) || o.budget < 1) {
                error = "analyze: --budget needs a number of positions from 1, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (arg == "--csv") {
            if (!value()) return std::nullopt;
            o.csv = v;
        } else if (arg == "--map") {
            if (!value()) return std::nullopt;
            o.map = v;
        } else if (arg == "--assets") {
            if (!value()) return std::nullopt;
            o.assetDir = v;
        } else if (arg == "--solutions") {
            if (!value()) return std::nullopt;
            o.solutions = v;
        } else if (arg == "--step") {
            if (!value()) return std::nullopt;
            if (!ParseDouble(v, o.step) || o.step <= 0.0 || o.step > 1.0) {
                error = "analyze: --step needs seconds above 0 and at most 1, not \"" + v + "\"";
                return std::nullopt;
            }
            stepGiven = true;
        } else {
            error = "analyze: unknown option " + arg + " (see tripleheap analyze --help)";
            return std::nullopt;
        }
    }
    // Returns before the checks for missing flags, so that "analyze --help" works without --level
    // and --deals.
    if (o.help) return o;
    // Both start at -1 and the loop accepts no negative number, so a negative value here means the
    // flag was not given.
    if (o.level < 0 || o.deals < 0) {
        error = "analyze: --level and --deals are both needed (see tripleheap analyze --help)";
        return std::nullopt;
    }
    // Empty paths are flags not given and must not reach SameFile. A comparison of the two texts
    // would miss a link or another spelling, and the CSV would then replace the map.
    if (!o.csv.empty() && !o.map.empty() && SameFile(o.csv, o.map)) {
        error = "analyze: --csv " + o.csv.string() + " is the --map file " + o.map.string() +
                ": the table would overwrite the map";
        return std::nullopt;
    }
    if (stepGiven && o.solutions.empty()) {
        error = "analyze: --step is the step of the --solutions recordings, and there is no --solutions";
        return std::nullopt;
    }
    // The game plays only its own maps, and of the level rows only those of the day's run.
    if (!o.solutions.empty() && (!o.map.empty() || o.level > kLastRunLevel)) {
        // The last part names the cause: without --map the level must be the problem, as in ", not
        // level 5". With --map the map is named, even when the level is too high as well.
        error = "analyze: --solutions plays the deals in the game, which plays level 0 to " +
                std::to_string(kLastRunLevel) + " of the run on their own maps" +
                (o.map.empty() ? ", not level " + std::to_string(o.level) : ", not --map " + o.map.string());
        return std::nullopt;
    }
    return o;
}
