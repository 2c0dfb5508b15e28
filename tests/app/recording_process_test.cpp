// The built game records its runs and plays them again: a recorded run and its replay end in
// the same state, a killed run leaves all but its last second, a crashed one every frame up to
// its crash, which its crash report names and its replay meets again, the data folder keeps the
// last three runs, and a recording the game cannot play is refused before anything is written.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/recording_file.h"
#include "engine/calendar.h"
#include "engine/file_io.h"
#include "sdk/zo_crash.h"
#include "support/files.h"
#include "support/temp_dir.h"

using testing_support::FileNames;
using testing_support::ReadJson;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

// Runs the built game as a child process and judges it by what it leaves: its exit status or
// signal, its captured output, and the files in a temporary folder. StartGame forks and redirects,
// RunTheGame waits and gathers a GameRun, and DigestSaid, CrashSaid and RecordingIn pull out of
// that what can be compared. Most tests record a run first, then start a second game on the file
// with --replay and compare digests or crash texts. Runs of one test share the stdin, stdout and
// stderr files of its work folder, so one run must be over and its output read before the next
// starts.
struct GameRun {
    int status = -1;
    std::string out, err;
    int signal = 0; // that ended it
};

// Starts the game with `args`, stdin from `input`, stdout and stderr into files of `work`.
pid_t StartGame(const fs::path& work, const std::vector<std::string>& args, const std::string& input = "") {
    // The unnamed stream is destroyed at the end of this statement, so the commands are written
    // out and closed before the fork. Empty input still makes a file, which the game reads as an
    // immediate end of input.
    std::ofstream(work / "stdin") << input;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A crash on purpose leaves no core dump behind.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        const int in = ::open((work / "stdin").c_str(), O_RDONLY);
        // O_TRUNC empties what an earlier run in the same folder printed; otherwise a short output
        // could leave old text behind it, such as an old digest line.
        const int out = ::open((work / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open((work / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        // execv wants pointers to non-const characters, hence the casts. The pointers lead into
        // args, which lives on in the child until the new program replaces it.
        std::vector<char*> argv{const_cast<char*>(TRIPLEHEAP_GAME)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the arguments by this null pointer. It returns only when it
        // fails; _exit then ends the child at once with 127, so the forked copy of the test
        // program does not go on running tests.
        argv.push_back(nullptr);
        ::execv(TRIPLEHEAP_GAME, argv.data());
        ::_exit(127);
    }
    return pid;
}

// The result of ReadFile is not passed on, so a caller sees only the text and has to check that.
std::string FileText(const fs::path& file) {
    std::string text;
    engine::ReadFile(file, text);
    return text;
}

GameRun RunTheGame(const fs::path& work, const std::vector<std::string>& args,
                   const std::string& input = "") {
    const pid_t pid = StartGame(work, args, input);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Just one of status and signal tells the end: a game that exits with 2 gives status 2 and
    // signal 0, one ended by SIGKILL gives status -1 and signal 9. The output files are read after
    // waitpid, when the game can no longer add to them.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, FileText(work / "stdout"),
            FileText(work / "stderr"), WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

// The "digest: ..." line a run printed.
std::string DigestSaid(const std::string& said) {
    // The match refers into the searched string, so the digits are copied out with str(). Only a
    // line end right after exactly 16 lower-case hex digits counts; without such a line the result
    // is "", which the tests take as a run that never reached its end.
    std::smatch m;
    return std::regex_search(said, m, std::regex("digest: ([0-9a-f]{16})\n")) ? m[1].str() : "";
}

std::optional<Recording> RecordingIn(const fs::path& file) {
    std::string error;
    // EXPECT is used because ASSERT would need a function returning void: a failed parse is noted
    // with its error, and the empty optional still goes back to the caller.
    std::optional<Recording> r = ParseRecording(FileText(file), TRIPLEHEAP_TEST_VERSION, &error);
    EXPECT_TRUE(r) << file << ": " << error;
    return r;
}

// One run to record: its flags follow the common ones, and its commands go to stdin. Empty
// commands also tell the test to look for the digest on stdout instead of stderr.
struct RunCase {
    const char* name;
    std::vector<std::string> flags;
    std::string commands; // for --control
};

class RecordedRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(RecordedRun, ItsReplayEndsInTheSameState) {
    TempDir work;
    const fs::path data = work.path() / "data", file = work.path() / "run.jsonl";
    std::vector<std::string> args{"--headless", "--data-dir", data.string(), "--record", file.string()};
    args.insert(args.end(), GetParam().flags.begin(), GetParam().flags.end());
    const GameRun recorded = RunTheGame(work.path(), args, GetParam().commands);
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    // The stream depends on the case: a run with commands is searched on stderr, one without on
    // stdout. The assertion below stops the test if nothing was found, as two empty digests would
    // otherwise compare equal.
    const std::string digest = DigestSaid(GetParam().commands.empty() ? recorded.out : recorded.err);
    ASSERT_FALSE(digest.empty()) << recorded.out << recorded.err;
    const std::optional<Recording> r = RecordingIn(file);
    ASSERT_TRUE(r);
    // The digest in the recording is optional, and an absent one is unequal to any string, so this
    // also checks that the run was closed properly.
    EXPECT_EQ(r->digest, digest);
    // The data folder's copy is the same recording.
    const std::vector<std::string> kept = FileNames(data / "recordings");
    // Must hold before kept[0] is read, here and in the feedback check at the end.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(FileText(data / "recordings" / kept[0]), FileText(file));

    // Another folder, no flag but the file: the same end.
    const GameRun replayed = RunTheGame(work.path(), {"--headless", "--replay", file.string(), "--data-dir",
                                                      (work.path() / "again").string()});
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    // The replay is not started with --control, so its digest is on stdout even where the recorded
    // run printed its own on stderr.
    EXPECT_EQ(DigestSaid(replayed.out), digest) << replayed.out << replayed.err;
    EXPECT_FALSE(fs::exists(work.path() / "again" / "recordings"))
        << "a replay is not one of the player's runs";

    // A submitted feedback form names the recording of its run.
    if (GetParam().commands.find("btnSubmit") != std::string::npos) {
        // Only the case that clicks btnSubmit has this report. It gives the bare file name of the
        // copy in the data folder, without its path.
        EXPECT_EQ(ReadJson(data / "feedback" / "000001.json")["recording"], kept[0]);
    }
}

// Ends each command with a line break, the last one too: {"a", "b"} becomes "a\nb\n".
std::string CommandLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    return text;
}

// Common start of two paths in the feedback case. There the raw string is closed, this is joined
// in, and a second raw string adds the last part, giving ".../window/title" and
// ".../window/btnSubmit".
const std::string kFeedbackForm = "Main/Canvas/Normal/PanelFeedback/window/";

// The bot cases differ in their step: 0.015625 is 1/64 and exact in binary, while 1/60 has to be
// rounded. A step stands between the down and up of a pointer or key so that they fall in
// different frames. The first controlled case ends with a quit command, the second just by the end
// of its input. The names become part of the test names, so they must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Runs, RecordedRun,
    ::testing::Values(
        RunCase{"TheBotAtASixtiethOfASecond", {"--autoplay", "--seed", "11", "--ads", "success"}, ""},
        RunCase{
            "TheBotAtASixtyFourth", {"--autoplay", "--seed", "7", "--step", "0.015625", "--lang", "zh"}, ""},
        RunCase{"ControlledTapsAndKeys",
                {"--control", "--seed", "4", "--lang", "en"},
                CommandLines({R"({"cmd":"step","frames":400})",
                              R"({"cmd":"click","path":"Main/Canvas/Normal/PanelHall/panel/Start"})",
                              R"({"cmd":"step","frames":200})", R"({"cmd":"tap","path":"Map1/Box/item0"})",
                              R"({"cmd":"seconds","s":0.7})", R"({"cmd":"tap","path":"Map1/Box/item3"})",
                              R"({"cmd":"step","frames":3})", R"({"cmd":"tap","path":"Map1/Box/item8"})",
                              R"({"cmd":"pointer","x":540,"y":1200,"phase":"down"})", R"({"cmd":"step"})",
                              R"({"cmd":"pointer","x":540,"y":1200,"phase":"up"})",
                              R"({"cmd":"key","key":"E","phase":"held"})", R"({"cmd":"step","frames":90})",
                              R"({"cmd":"key","key":"Escape","phase":"down"})",
                              R"({"cmd":"step","frames":30})", R"({"cmd":"key","key":"Escape","phase":"up"})",
                              R"({"cmd":"step","frames":30})", R"({"cmd":"quit"})"})},
        RunCase{
            "ControlledFeedbackForm",
            {"--control", "--seed", "2"},
            CommandLines(
                {R"({"cmd":"step","frames":400})",
                 R"({"cmd":"click","path":"Main/Canvas/Normal/PanelHall/panel/Setting"})",
                 R"({"cmd":"click","path":"Main/Canvas/Normal/PanelGameSetting/Panel/middleBG/btnFeedback"})",
                 R"({"cmd":"click","path":")" + kFeedbackForm + R"(title"})",
                 R"({"cmd":"text","text":"卡住了"})", R"({"cmd":"key","key":"Backspace","phase":"down"})",
                 R"({"cmd":"step"})", R"({"cmd":"key","key":"Backspace","phase":"up"})",
                 R"({"cmd":"click","path":")" + kFeedbackForm + R"(btnSubmit"})",
                 R"({"cmd":"step","frames":30})"})}),
    [](const ::testing::TestParamInfo<RunCase>& i) { return std::string(i.param.name); });

// A player hands over a run played over their saved progress: its replay starts from those
// saves, in a folder of its own, and not from a fresh one; a folder with saves of its own keeps
// them and is said.
TEST(RunRecording, ARunOverSavedProgressReplaysFromItsSaves) {
    TempDir work;
    const fs::path data = work.path() / "data", file = work.path() / "run.jsonl";
    // No game has run yet, so the folder must be made here for the settings to be in place at the
    // first launch.
    fs::create_directories(data);
    // Today's run taken up at level 1, with a wallet: what a new day would not reset.
    const std::string settings = R"({"CurLevel": 1, "ToDay": 1, "ToDate": )" +
                                 std::to_string(engine::Today().Packed()) +
                                 R"(, "MyBest": 1, "MyMoney": 300, "MyParameter1": 2})";
    ASSERT_TRUE(engine::WriteFileAtomic(data / "settings.json", settings));
    const GameRun recorded =
        RunTheGame(work.path(), {"--headless", "--autoplay", "--seed", "3", "--frames", "500", "--data-dir",
                                 data.string(), "--record", file.string()});
    const std::string digest = DigestSaid(recorded.out);
    ASSERT_FALSE(digest.empty()) << recorded.out << recorded.err;
    const std::optional<Recording> r = RecordingIn(file);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->header.saves.size(), 1u);
    // Compared with the string written above and not with the file, since the recording must hold
    // the saves as they were before the run, whatever the game wrote to them since.
    EXPECT_EQ(r->header.saves[0], (std::pair<std::string, std::string>{"settings.json", settings}));

    // Neither the recorded run's folder nor its seed is passed, so the saves and the seed can come
    // only from the recording.
    const GameRun replayed = RunTheGame(work.path(), {"--headless", "--replay", file.string()});
    EXPECT_EQ(DigestSaid(replayed.out), digest) << replayed.out << replayed.err;

    const fs::path own = work.path() / "own";
    fs::create_directories(own);
    // An empty JSON object is enough: what counts is that the file is there, not that it holds
    // progress.
    ASSERT_TRUE(engine::WriteFileAtomic(own / "settings.json", "{}"));
    const GameRun over =
        RunTheGame(work.path(), {"--headless", "--replay", file.string(), "--data-dir", own.string()});
    EXPECT_NE(over.err.find("the data folder has saved files of its own (settings.json)"), std::string::npos)
        << over.err;
    EXPECT_NE(DigestSaid(over.out), digest) << "the folder's own saves, not the recording's";
}

TEST(RunRecording, AKilledRunLeavesAllButItsLastSecond) {
    TempDir work;
    const fs::path data = work.path() / "data", file = work.path() / "run.jsonl";
    // Without a frame limit a headless run keeps real time: 60 frames a second.
    const pid_t game = StartGame(
        work.path(), {"--headless", "--seed", "3", "--data-dir", data.string(), "--record", file.string()});
    // The deadline keeps a game that never writes its recording from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (FileText(file).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The clock starts once the recording has its first text, so the time the game takes to launch
    // is not counted as playing time.
    const auto started = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    ::kill(game, SIGKILL);
    // Measured and not taken as 3 s, because sleep_for may last longer than asked and the game
    // plays on meanwhile.
    const double ran = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ::waitpid(game, nullptr, 0);

    // Both copies of the recording must pass the same checks. at(0) throws on an empty folder,
    // which fails the test instead of reading past the end.
    for (const fs::path& f : {file, data / "recordings" / FileNames(data / "recordings").at(0)}) {
        SCOPED_TRACE(f.string());
        const std::optional<Recording> r = RecordingIn(f);
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->digest);
        // The last second may be lost, and 6 frames more are allowed for timing. With ran at 3.0
        // that is (3.0 - 1.0) * 60 - 6, so at least 114 frames must be there.
        EXPECT_GE(r->frameCount, static_cast<long long>((ran - 1.0) * 60.0) - 6) << "in " << ran << " s";
    }
    // What was kept plays.
    const GameRun replayed = RunTheGame(work.path(), {"--headless", "--replay", file.string()});
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_FALSE(DigestSaid(replayed.out).empty()) << replayed.out;
}

// A crash as the build tells it: AddressSanitizer's summary, its kind, place and function, or
// else the signal that ended the game.
std::string CrashSaid(const GameRun& run) {
    std::smatch m;
    // The summary is looked for first, because AddressSanitizer may report the fault and then exit
    // with a status, which leaves no signal to go by. Neither a summary nor a signal gives "".
    if (std::regex_search(run.err, m, std::regex("SUMMARY: AddressSanitizer: ([^\n]+)\n"))) return m[1].str();
    return run.signal ? "signal " + std::to_string(run.signal) : "";
}

TEST(RunRecording, ACrashNamesItsRecordingWhichReplaysToTheSameCrash) {
    TempDir work;
    // Made absolute because this path is later compared, character by character, with what the
    // signal record and the crash report say.
    const fs::path data = work.path() / "data", file = fs::absolute(work.path() / "run.jsonl");
    const std::string struck = "the deliberate fault null-at-third-landing: the third item has landed";
    const GameRun crashed =
        RunTheGame(work.path(), {"--headless", "--autoplay", "--seed", "5", "--data-dir", data.string(),
                                 "--record", file.string(), "--deliberate-fault", "null-at-third-landing"});
    const std::string crash = CrashSaid(crashed);
    // A plain build must give the signal and nothing else. A sanitizer build must give a SEGV that
    // names ReadThroughNull, so a bad access in some other function does not pass for the
    // deliberate one.
    EXPECT_TRUE(crash == "signal " + std::to_string(SIGSEGV) ||
                (crash.starts_with("SEGV ") && crash.find("ReadThroughNull") != std::string::npos))
        << crashed.err;
    EXPECT_NE(crashed.err.find(struck), std::string::npos) << crashed.err;
    EXPECT_EQ(DigestSaid(crashed.out), "") << "it never got to the end";

    // The record of the signal names both files the run went to, which hold the same.
    const std::vector<std::string> kept = FileNames(data / "recordings");
    ASSERT_EQ(kept.size(), 1u);
    const std::string named = "recordings/" + kept[0];
    // The copy in the data folder is named relative to that folder, the --record file by its full
    // path, and in this order. The report checked further down repeats both lines in the same
    // order.
    EXPECT_EQ(FileText(data / "crash" / "pending-signal.txt"), std::to_string(SIGSEGV) +
                                                                   " SIGSEGV\nrecording " + named +
                                                                   "\nrecording " + file.string() + "\n");
    EXPECT_EQ(FileText(data / named), FileText(file));
    const std::optional<Recording> r = RecordingIn(file);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->digest);
    // The replay below gets no --deliberate-fault flag, so this header field is what brings the
    // fault back.
    EXPECT_EQ(r->header.deliberateFault, "null-at-third-landing");

    // The next launch reports it, naming them.
    const GameRun next =
        RunTheGame(work.path(), {"--headless", "--frames", "2", "--data-dir", data.string()});
    EXPECT_EQ(next.status, 0) << next.err;
    std::vector<std::string> reports = FileNames(data / "crash");
    // Leaves only the signal reports; whatever else lies in the crash folder does not count.
    std::erase_if(reports, [](const std::string& name) { return !name.ends_with("-signal.json"); });
    ASSERT_EQ(reports.size(), 1u) << next.err;
    EXPECT_EQ(ReadJson(data / "crash" / reports[0])["message"], std::string(ZoCrash::kSignalReason) +
                                                                    "\nits recording: " + named +
                                                                    "\nits recording: " + file.string());

    // From the file alone, in another folder: the same crash, where it was.
    const GameRun replayed = RunTheGame(work.path(), {"--headless", "--replay", (data / named).string(),
                                                      "--data-dir", (work.path() / "again").string()});
    // The whole text is compared, so in a sanitizer build the place and function must be the same
    // too, not just the kind of fault.
    EXPECT_EQ(CrashSaid(replayed), crash) << replayed.err;
    EXPECT_NE(replayed.err.find(struck), std::string::npos) << replayed.err;
    EXPECT_EQ(DigestSaid(replayed.out), "") << replayed.out;
}

TEST(RunRecording, TheDataFolderKeepsTheLastThreeRuns) {
    TempDir work;
    const fs::path data = work.path() / "data";
    std::vector<std::vector<std::string>> after;
    // The folder is listed after each run. If the runs leave a, b, c and d, after[2] is a, b, c
    // and after[3] is b, c, d; the checks below compare the b, c that both share.
    for (int run = 0; run < 4; ++run) {
        const GameRun ran =
            RunTheGame(work.path(), {"--headless", "--frames", "2", "--data-dir", data.string()});
        ASSERT_EQ(ran.status, 0);
        after.push_back(FileNames(data / "recordings"));
    }
    // Both sizes are asserted first, since the ranges and back() below would be invalid on shorter
    // lists.
    ASSERT_EQ(after[2].size(), 3u);
    ASSERT_EQ(after[3].size(), 3u);
    EXPECT_EQ(std::vector(after[3].begin(), after[3].begin() + 2),
              std::vector(after[2].begin() + 1, after[2].end()))
        << "the oldest went, the others stayed";
    // Names must rise as strings from run to run, as the order of the list is taken for the order
    // of age.
    EXPECT_GT(after[3].back(), after[2].back());
    const fs::path newest = data / "recordings" / after[3].back();
    EXPECT_EQ(RecordingIn(newest)->frameCount, 2);
    // A replay in the same folder keeps them as they were.
    const GameRun replayed =
        RunTheGame(work.path(), {"--headless", "--replay", newest.string(), "--data-dir", data.string()});
    EXPECT_EQ(replayed.status, 0);
    EXPECT_EQ(FileNames(data / "recordings"), after[3]);
}

TEST(RunRecording, ARecordingThatCannotBeWrittenEndsTheGameBeforeItPlays) {
    TempDir work;
    // The folder is never created, so the file cannot be opened for writing.
    const fs::path file = work.path() / "no-such-folder" / "run.jsonl";
    const GameRun r = RunTheGame(work.path(), {"--headless", "--frames", "5", "--data-dir",
                                               (work.path() / "data").string(), "--record", file.string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--record: cannot write " + file.string()), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("digest"), std::string::npos) << r.out;
}

// One refusal: the text to replay, the flags added to the replay, and a part of the expected
// message. An empty text with flags keeps the good recording, so that the flags alone cause the
// refusal.
struct RefusedCase {
    const char* name;
    std::string recording; // "H" stands for a good header line
    std::vector<std::string> flags;
    std::string said;
};

class RefusedReplay : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedReplay, ChangesNothingAndExitsWithTwo) {
    TempDir work;
    const fs::path data = work.path() / "data", file = work.path() / "bad.jsonl";
    // A real run first: it makes the settings and the kept recording that must stay untouched, and
    // a good file to spoil. Seed 5 and language en are what the cases with --seed 6 and --lang zh
    // contradict.
    const GameRun recorded =
        RunTheGame(work.path(), {"--headless", "--frames", "1", "--seed", "5", "--lang", "en", "--data-dir",
                                 data.string(), "--record", file.string()});
    ASSERT_EQ(recorded.status, 0);
    const std::string good = FileText(file);
    std::string text = GetParam().recording;
    if (text.starts_with("H")) text.replace(0, 1, good.substr(0, good.find('\n') + 1));
    if (!text.empty() || GetParam().flags.empty()) {
        ASSERT_TRUE(engine::WriteFileAtomic(file, text));
    }
    // Taken after the recorded run and before the refused one, so that any difference found later
    // is the replay's doing.
    const std::string settings = FileText(data / "settings.json");
    const std::vector<std::string> kept = FileNames(data / "recordings");

    std::vector<std::string> args{"--headless", "--replay", file.string(), "--data-dir", data.string()};
    args.insert(args.end(), GetParam().flags.begin(), GetParam().flags.end());
    const GameRun r = RunTheGame(work.path(), args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--replay " + file.string() + ": "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(GetParam().said), std::string::npos) << r.err;
    EXPECT_EQ(FileText(data / "settings.json"), settings);
    EXPECT_EQ(FileNames(data / "recordings"), kept);
    EXPECT_EQ(FileText(file), text.empty() ? good : text) << "the recording is left as it was";
}

// CutOff ends in the middle of an array with no line break. AnotherFormat gives no game version,
// so its format alone must be refused. The --ads and --deliberate-fault cases show that a flag the
// recorded run did not have at all is a contradiction too.
INSTANTIATE_TEST_SUITE_P(
    Replays, RefusedReplay,
    ::testing::Values(
        RefusedCase{"CutOff", "H{\"ev\":[[\"pd\",", {}, "line 2: the line is cut off"},
        RefusedCase{"AnotherVersion",
                    R"({"format":2,"game":"0.0.1"})"
                    "\n",
                    {},
                    "version 0.0.1 of the game"},
        RefusedCase{"AnotherFormat",
                    R"({"format":7})"
                    "\n",
                    {},
                    "recording format 7"},
        RefusedCase{"AnotherSeed", "", {"--seed", "6"}, "--seed 6 contradicts the recording"},
        RefusedCase{"AnotherLanguage", "", {"--lang", "zh"}, "--lang zh contradicts the recording"},
        RefusedCase{"AnAdvertModeItDidNotHave", "", {"--ads", "none"}, "--ads none contradicts"},
        RefusedCase{
            "AFaultItDidNotMake",
            "",
            {"--deliberate-fault", "null-at-third-landing"},
            "--deliberate-fault null-at-third-landing contradicts the recording, which was made with no "
            "--deliberate-fault"}),
    [](const ::testing::TestParamInfo<RefusedCase>& i) { return std::string(i.param.name); });

} // namespace
