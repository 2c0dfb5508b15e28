// libzogame as the game meets it: the built library, loaded by absolute path.
#include <algorithm>
#include <atomic>
#include <csignal>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/settings.h"
#include "sdk/boundary/zogame_abi.h"
#include "sdk/recorded_calls.h"
#include "sdk/zo_crash.h"
#include "sdk_test_support.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ReadJson;

using nlohmann::json;
using testing_support::TempDir;

// Loads the built libzogame through dlopen and drives it by its C entry points, then checks what
// it returns and which files it leaves in a temporary data folder. A test normally writes a
// settings or rankings file, calls Configure to make the library read it, makes its calls and
// reads the files back; calling Configure again plays the next launch. The exit dialog is played
// by callbacks that record into globals, which SetUp clears. Crash reports that end a process are
// made in forked children, whose exit status and report files the parent inspects.
std::atomic<int> g_presented{0};
// The reply function handed to the presenter, kept so that a test can answer later. It is atomic
// because another thread loads and calls it.
std::atomic<Zogame_Host_Answer> g_answer{nullptr};
// Plays a dialog that opens and waits: it counts the request and keeps the reply function without
// calling it, so the question stays open until the test answers.
void KeepAnswer(Zogame_Host_Answer answer) {
    ++g_presented;
    g_answer = answer;
}

// Splits at line feeds and adds no empty entry for a final one: "a\nb\n" gives two lines, "a\n\nb"
// gives three. A last line without a line feed still counts, since substr clamps the oversized
// length that npos produces.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::string text;
    engine::ReadFile(file, text);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// Opens the library anew for each test, with a data folder of its own, and resolves the entry
// points into members that the tests call like plain functions.
class HostLibrary : public ::testing::Test {
protected:
    // The order at the end matters. The request callback is set and the queue drained first,
    // because that dispatch may still deliver an answer from an earlier test; the counters are
    // cleared after it so that such an answer is not counted here.
    void SetUp() override {
        handle_ = dlopen(SDK_LIBRARY_DIR "/libzogame.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
        Sym(configure, "Zogame_Host_configure");
        Sym(getSettings, "Zogame_Host_getSettings");
        Sym(setPresenter, "Zogame_Host_setExitDialogPresenter");
        Sym(setRequest, "Zogame_SdkLoader_setRequestAppThreadFunc");
        Sym(dispatch, "Zogame_SdkLoader_dispatchAppThread");
        Sym(projectId, "Zogame_Games_getPrjectId");
        Sym(openExit, "Zogame_Games_openExitGame");
        Sym(mapInit, "zogame_cmap_init_str_str");
        Sym(mapSet, "zogame_cmap_setValue_str_str");
        Sym(mapCleanup, "zogame_cmap_cleanup");
        Sym(setUserInfo, "Zogame_GameRank_setDefaultUserInfo");
        Sym(updateLocal, "Zogame_GameRank_updateRankInfoLocal");
        Sym(netSync, "Zogame_GameRank_updateRankInfoNetSync");
        Sym(printLog, "Zogame_ZoCrash_printLog");
        Sym(report, "Zogame_ZoCrash_reportException2");
        Sym(flushReports, "Zogame_ZoCrash_flushReports");
        setPresenter(nullptr);
        setRequest(&CountRequest);
        dispatch(); // what an earlier test left
        g_requests = 0;
        g_exitAnswers.clear();
        g_presented = 0;
        g_answer = nullptr;
    }
    // Runs even when dlopen failed, hence the null check. The callbacks are withdrawn while the
    // library is still open, because both setters are pointers into it.
    void TearDown() override {
        if (!handle_) return;
        setPresenter(nullptr);
        setRequest(nullptr);
        dlclose(handle_);
    }

    // F is deduced from the member passed in, so the address is cast to the signature that the ABI
    // header declares for it.
    template <class F>
    void Sym(F& out, const char* name) {
        out = reinterpret_cast<F>(dlsym(handle_, name));
        ASSERT_NE(out, nullptr) << name;
    }
    // Sets dataDir after copying the extra settings, so a test cannot move the library out of its
    // temporary folder by accident. The result is the library's own code: the tests expect 0
    // normally and 1 when the settings file could not be parsed.
    std::int32_t Configure(const json& extra = json::object()) {
        json config = extra;
        config["dataDir"] = data_.path().string();
        return configure(config.dump().c_str());
    }
    // Takes raw text rather than JSON so that broken files can be written too. It has an effect
    // only if Configure is called afterwards.
    void WriteSettings(const std::string& text) {
        ASSERT_TRUE(engine::WriteFileAtomic(data_.path() / "sdk-host.json", text));
    }
    std::filesystem::path File(const char* name) const { return data_.path() / name; }

    TempDir data_;
    void* handle_ = nullptr;
    // These types follow the declarations in the ABI header, so a changed signature shows at
    // compile time in the tests that call it.
    decltype(&Zogame_Host_configure) configure = nullptr;
    decltype(&Zogame_Host_getSettings) getSettings = nullptr;
    decltype(&Zogame_Host_setExitDialogPresenter) setPresenter = nullptr;
    decltype(&Zogame_SdkLoader_setRequestAppThreadFunc) setRequest = nullptr;
    decltype(&Zogame_SdkLoader_dispatchAppThread) dispatch = nullptr;
    decltype(&Zogame_Games_getPrjectId) projectId = nullptr;
    decltype(&Zogame_Games_openExitGame) openExit = nullptr;
    decltype(&zogame_cmap_init_str_str) mapInit = nullptr;
    decltype(&zogame_cmap_setValue_str_str) mapSet = nullptr;
    decltype(&zogame_cmap_cleanup) mapCleanup = nullptr;
    decltype(&Zogame_GameRank_setDefaultUserInfo) setUserInfo = nullptr;
    decltype(&Zogame_GameRank_updateRankInfoLocal) updateLocal = nullptr;
    decltype(&Zogame_GameRank_updateRankInfoNetSync) netSync = nullptr;
    decltype(&Zogame_ZoCrash_printLog) printLog = nullptr;
    decltype(&Zogame_ZoCrash_reportException2) report = nullptr;
    decltype(&Zogame_ZoCrash_flushReports) flushReports = nullptr;
};

TEST_F(HostLibrary, ExportsTheEntryPointsAndNothingOfItsInside) {
    for (const char* name :
         {"Zogame_SdkLoader_setRequestAppThreadFunc", "Zogame_SdkLoader_init",
          "Zogame_SdkLoader_dispatchAppThread", "Zogame_Games_getPrjectId", "Zogame_Games_openExitGame",
          "Zogame_Ads_loadExpressAd", "zogame_cmap_init_str_str", "zogame_cmap_setValue_str_str",
          "zogame_cmap_cleanup", "Zogame_GameRank_setDefaultUserInfo", "Zogame_GameRank_updateRankInfoLocal",
          "Zogame_GameRank_updateRankInfoNetSync", "Zogame_ZoCrash_printLog",
          "Zogame_ZoCrash_reportException2", "Zogame_ZoCrash_flushReports", "Zogame_Host_configure",
          "Zogame_Host_getSettings", "Zogame_Host_setExitDialogPresenter"})
        EXPECT_NE(dlsym(handle_, name), nullptr) << name;
    // The library's own C++ (zohost::library()) and the toast of the other library stay out.
    EXPECT_EQ(dlsym(handle_, "_ZN6zohost7libraryEv"), nullptr);
    // dlsym on a handle also searches the libraries that one depends on. A null here therefore
    // shows as well that libzogame does not bring in libzosdk, which does export this name, as
    // checked below.
    EXPECT_EQ(dlsym(handle_, "Zosdk_showToast"), nullptr);

    void* zosdk = dlopen(SDK_LIBRARY_DIR "/libzosdk.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(zosdk, nullptr) << dlerror();
    EXPECT_NE(dlsym(zosdk, "Zosdk_showToast"), nullptr);
    EXPECT_NE(dlsym(zosdk, "Zosdk_Host_setToastPresenter"), nullptr);
    dlclose(zosdk);
}

// A missing settings file is no error: Configure returns 0 and writes the defaults out. The
// settings in force must then equal the file.
TEST_F(HostLibrary, WritesTheDefaultSettingsWhenThereAreNone) {
    ASSERT_EQ(Configure(), 0);
    const json file = ReadJson(File("sdk-host.json"));
    EXPECT_EQ(file, (json{{"projectId", "tripleheap-desktop"},
                          {"channel", "desktop"},
                          {"ads", "success"},
                          {"rewardVideoSeconds", 5},
                          {"exitDialogAnswer", true},
                          {"gameControlConf", json::object()}}));
    char buffer[256];
    // Checked before parsing, because a result that did not fit the buffer would be cut JSON.
    ASSERT_LT(getSettings(buffer, sizeof buffer), static_cast<int>(sizeof buffer));
    EXPECT_EQ(json::parse(buffer), file);
}

TEST_F(HostLibrary, KeepsAnUnreadableSettingsFileAsideAndUsesTheDefaults) {
    // The object stops after a comma, so it cannot be parsed at all. That differs from a readable
    // file holding one bad value, for which Configure returns 0.
    const std::string broken = "{\"projectId\": \"mine\",";
    WriteSettings(broken);
    EXPECT_EQ(Configure(), 1);

    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(data_.path()))
        if (entry.path().filename().string().starts_with("sdk-host.json.broken-"))
            aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    std::string kept;
    ASSERT_TRUE(engine::ReadFile(aside[0], kept));
    EXPECT_EQ(kept, broken);
    std::string log;
    engine::ReadFile(File("sdk-log.txt"), log);
    // The log must give the name of the copy, so that its owner can find the settings again.
    EXPECT_NE(log.find("kept it as " + aside[0].filename().string()), std::string::npos) << log;

    char id[64];
    projectId(id, sizeof id);
    EXPECT_STREQ(id, "tripleheap-desktop");
    // A readable file stands under the original name again, so the next launch does not meet the
    // broken one.
    EXPECT_TRUE(ReadJson(File("sdk-host.json")).is_object());
}

// A settings file broken at every launch leaves only the newest few copies of itself.
TEST_F(HostLibrary, KeepsTheNewestCopiesOfABrokenSettingsFile) {
    constexpr int kLaunches = 8;
    for (int launch = 0; launch < kLaunches; ++launch) {
        // The launch number makes the texts differ, which lets the check below tell which copies
        // survived.
        WriteSettings("{\"launch\": " + std::to_string(launch) + ",");
        EXPECT_EQ(Configure(), 1) << launch;
    }
    // Directory order is unspecified, so the contents are compared as a sorted collection. A
    // multiset also shows a copy that was kept twice, which a set would hide.
    std::multiset<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(data_.path()))
        if (entry.path().filename().string().starts_with("sdk-host.json.broken-")) {
            std::string text;
            ASSERT_TRUE(engine::ReadFile(entry.path(), text));
            kept.insert(text);
        }
    std::multiset<std::string> newest;
    // Five copies stay. With eight launches the loop starts at 8 - 5 = 3, so texts 3 to 7 are
    // expected and those of launches 0, 1 and 2 must be gone.
    for (int launch = kLaunches - 5; launch < kLaunches; ++launch)
        newest.insert("{\"launch\": " + std::to_string(launch) + ",");
    EXPECT_EQ(kept, newest);
}

TEST_F(HostLibrary, AnUnusableVideoLengthFallsBackToTheDefaultAndIsNoted) {
    struct Case {
        json seconds;
        int inForce;
    };
    // 0 and 61 are out of range. The three huge values guard against narrowing before the check:
    // in 32 bits 4294967301 would become 5, -4294967284 would become 12 and the largest unsigned
    // value -1. A fraction and a number in quotes are refused rather than converted.
    for (const Case& c :
         {Case{12, 12}, Case{0, 5}, Case{61, 5}, Case{4294967301LL, 5}, Case{-4294967284LL, 5},
          Case{18446744073709551615ULL, 5}, Case{12.5, 5}, Case{"12", 5}}) {
        SCOPED_TRACE(c.seconds.dump());
        WriteSettings(json{{"rewardVideoSeconds", c.seconds}}.dump());
        ASSERT_EQ(Configure(), 0);
        char buffer[512];
        getSettings(buffer, sizeof buffer);
        EXPECT_EQ(json::parse(buffer)["rewardVideoSeconds"], c.inForce);
        std::string log;
        engine::ReadFile(File("sdk-log.txt"), log);
        // The note must appear exactly when the default took over. Comparing with 5 can stand for
        // that because the one good case uses 12. For 4294967301, which would narrow to 5 anyway,
        // this is the check that tells a refusal from a truncation.
        EXPECT_EQ(log.find("\"rewardVideoSeconds\" has an unusable value") != std::string::npos,
                  c.inForce == 5)
            << log;
        // Removed so that the next case does not find this one's note.
        std::filesystem::remove(File("sdk-log.txt"));
    }
}

// Values passed to configure override the file for this launch alone. The file must still say
// "xiaomiAd" afterwards, so a launch without the flags gets its own setting back.
TEST_F(HostLibrary, HostFlagsWinOverTheFileWithoutBeingWritten) {
    WriteSettings(R"({"channel": "xiaomiAd", "ads": "success"})");
    ASSERT_EQ(Configure({{"channel", "oppoAd"}, {"ads", "none"}}), 0);
    char buffer[512];
    getSettings(buffer, sizeof buffer);
    const json inForce = json::parse(buffer);
    EXPECT_EQ(inForce["channel"], "oppoAd");
    EXPECT_EQ(inForce["ads"], "none");
    EXPECT_EQ(ReadJson(File("sdk-host.json"))["channel"], "xiaomiAd");
}

TEST_F(HostLibrary, CutsTheProjectIdToTheBufferOnACharacterBoundary) {
    // "堆" is three bytes in UTF-8; the id is eleven.
    WriteSettings(R"({"projectId": "堆堆-desk"})");
    ASSERT_EQ(Configure(), 0);
    struct Case {
        int size;
        const char* expected; // null: the buffer is not touched
    };
    // The size includes the terminating zero. Size 5 leaves four bytes for text: the first
    // character takes three and the second does not fit in the one left, so it is dropped whole.
    // Size 11 leaves ten bytes and loses just the "k"; size 12 is the first that holds the full
    // id.
    for (const Case& c :
         {Case{-1, nullptr}, Case{0, nullptr}, Case{1, ""}, Case{4, "堆"}, Case{5, "堆"}, Case{7, "堆堆"},
          Case{11, "堆堆-des"}, Case{12, "堆堆-desk"}, Case{1024, "堆堆-desk"}}) {
        // Filled with a marker and sixteen bytes longer than the largest size passed, so that a
        // write past the stated size can be seen in every case.
        std::vector<char> buffer(1040, 'x');
        projectId(buffer.data(), c.size);
        if (!c.expected) {
            EXPECT_EQ(buffer[0], 'x') << "size " << c.size;
            continue;
        }
        EXPECT_STREQ(buffer.data(), c.expected) << "size " << c.size;
        // Checking starts at the stated size, not at the terminator: the bytes between the two
        // belong to the library and may hold anything.
        for (std::size_t i = static_cast<std::size_t>(c.size); i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], 'x') << "size " << c.size << " wrote past its buffer at " << i;
    }
}

TEST_F(HostLibrary, ExitAnswerReachesTheGameOnlyInsideTheDispatch) {
    struct Case {
        bool presenter;  // the host shows a dialog (answered from another thread) or there is none
        bool fileAnswer; // the settings' answer for the case without a dialog
        bool playerSaysYes;
        int expected;
    };
    // Without a dialog the file's answer counts, so the first two cases give 0 and 1. With one the
    // player decides: the last two set the file to the opposite answer to show that it is ignored.
    for (const Case& c : {Case{false, false, false, 0}, Case{false, true, false, 1},
                          Case{true, false, true, 1}, Case{true, true, false, 0}}) {
        SCOPED_TRACE(::testing::Message() << "presenter " << c.presenter << ", file answer " << c.fileAnswer);
        WriteSettings(json{{"exitDialogAnswer", c.fileAnswer}}.dump());
        ASSERT_EQ(Configure(), 0);
        setPresenter(c.presenter ? &KeepAnswer : nullptr);
        // The cases share one loaded library and one set of globals, so the counts start again for
        // each.
        g_requests = 0;
        g_presented = 0;
        g_exitAnswers.clear();

        openExit(&RecordExitAnswer);
        if (c.presenter) {
            openExit(&RecordExitAnswer); // a second back press while the dialog shows
            ASSERT_EQ(g_presented, 1);
            // Joining at once means that the answer has been given before the checks below. An
            // empty answer list then shows that it is being held back, not that it is late.
            std::thread([&] { g_answer.load()(c.playerSaysYes); }).join();
        }
        EXPECT_TRUE(g_exitAnswers.empty()) << "answered outside the dispatch";
        EXPECT_GE(g_requests, 1) << "never asked for the main thread";

        dispatch();
        // One answer is expected even where openExit was called twice, since the second call
        // joined no queue of its own.
        EXPECT_EQ(g_exitAnswers, std::vector<int>{c.expected});
        if (c.presenter) g_answer.load()(!c.playerSaysYes); // a late second answer is dropped
        dispatch();
        EXPECT_EQ(g_exitAnswers.size(), 1u);
    }
}

TEST_F(HostLibrary, RankingsPersistAcrossAReloadAndSyncFromWorkers) {
    ASSERT_EQ(Configure(), 0);
    // The caller owns the map from mapInit to mapCleanup. Cleaning it up before the first update
    // shows that the saved profile does not depend on it.
    zogame_cmap* info = mapInit();
    mapSet(info, "user_name", "游客1234");
    mapSet(info, "user_sex", "0");
    mapSet(info, "user_image", "1");
    setUserInfo("1", info);
    mapCleanup(info); // the library keeps its own copy
    ASSERT_EQ(updateLocal("1", "all"), 0);

    ASSERT_EQ(Configure(), 0); // the next launch reads what this one wrote
    ASSERT_EQ(updateLocal("1", "all"), 0);
    // Four workers with ten syncs each make 40. An update lost between two threads would leave the
    // stored count lower, even if no call reported a failure.
    constexpr int kWorkers = 4, kSyncs = 10;
    std::vector<std::thread> workers;
    std::atomic<int> failures{0};
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&] {
            for (int i = 0; i < kSyncs; ++i)
                if (netSync("1", "all") != 0) ++failures;
        });
    for (auto& t : workers)
        t.join();
    EXPECT_EQ(failures, 0);
    // An empty or null mode is refused with -1. The counts read below also show that neither call
    // was added to mode "1".
    EXPECT_EQ(updateLocal("", "all"), -1);
    EXPECT_EQ(netSync(nullptr, "all"), -1);

    const json modes = ReadJson(File("rankings.json"))["modes"];
    EXPECT_EQ(modes["1"]["user"], (json{{"user_image", "1"}, {"user_name", "游客1234"}, {"user_sex", "0"}}));
    // One update before the second Configure and one after it: 2 shows that the count was read
    // back from disk and not started again.
    EXPECT_EQ(modes["1"]["ranks"]["all"]["localUpdates"], 2);
    EXPECT_EQ(modes["1"]["ranks"]["all"]["syncs"], kWorkers * kSyncs);
}

// No ranking update follows the profile here, so setUserInfo itself has to write the file.
TEST_F(HostLibrary, DefaultUserInfoAloneIsSaved) {
    ASSERT_EQ(Configure(), 0);
    zogame_cmap* info = mapInit();
    mapSet(info, "user_name", "游客7");
    setUserInfo("2", info);
    mapCleanup(info);
    EXPECT_EQ(ReadJson(File("rankings.json"))["modes"]["2"]["user"], (json{{"user_name", "游客7"}}));
}

TEST_F(HostLibrary, AHandEditedRankingCounterStopsAtTheTop) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    struct Case {
        json stored;
        std::int64_t expected;
    };
    // The count goes up by one but stops at the largest signed 64-bit value instead of wrapping to
    // a negative one. The unsigned maximum does not fit that type and is brought down to the same
    // top. Text is no count, so "many" starts from zero and gives 1.
    for (const Case& c : {Case{41, 42}, Case{-3, -2}, Case{kMax - 1, kMax}, Case{kMax, kMax},
                          Case{std::numeric_limits<std::uint64_t>::max(), kMax}, Case{"many", 1}}) {
        SCOPED_TRACE(c.stored.dump());
        ASSERT_TRUE(engine::WriteFileAtomic(
            File("rankings.json"),
            json{{"modes", {{"1", {{"ranks", {{"all", {{"localUpdates", c.stored}}}}}}}}}}.dump()));
        ASSERT_EQ(Configure(), 0);
        ASSERT_EQ(updateLocal("1", "all"), 0);
        const json count = ReadJson(File("rankings.json"))["modes"]["1"]["ranks"]["all"]["localUpdates"];
        // Checked first because get would quietly convert a floating-point number, hiding a
        // counter stored in the wrong type.
        ASSERT_TRUE(count.is_number_integer()) << count;
        EXPECT_EQ(count.get<std::int64_t>(), c.expected);
    }
}

// Keeping a value means copying it, which recurses once per level: a file nested too deep
// for that is no rankings file.
TEST_F(HostLibrary, RankingsNestedTooDeepToKeepAreKeptAsideAndStartEmpty) {
    // The brackets balance, so this is valid JSON: it is set aside for its 200,000 levels and not
    // for a syntax error.
    const std::string deep = "{\"modes\": {\"1\": {\"user\": {\"name\": " + std::string(200'000, '[') +
                             std::string(200'000, ']') + "}}}}";
    ASSERT_TRUE(engine::WriteFileAtomic(File("rankings.json"), deep));
    ASSERT_EQ(Configure(), 0);
    ASSERT_EQ(updateLocal("1", "all"), 0);
    json modes = ReadJson(File("rankings.json"))["modes"];
    // The one mode present comes from the update above; nothing of the deep file was carried over,
    // so its count starts at 1.
    EXPECT_EQ(modes.size(), 1u);
    EXPECT_FALSE(modes["1"].contains("user"));
    EXPECT_EQ(modes["1"]["ranks"]["all"]["localUpdates"], 1);
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data_.path()))
        if (entry.path().filename().string().starts_with("rankings.json.broken-")) {
            std::string text;
            ASSERT_TRUE(engine::ReadFile(entry.path(), text));
            // A plain comparison inside EXPECT_TRUE keeps a failure from printing both texts of
            // over 400,000 characters.
            EXPECT_TRUE(text == deep);
            ++kept;
        }
    EXPECT_EQ(kept, 1);
}

// The wait status of a child process; one still running after a while is killed, as a child
// waiting for a writer thread that stayed behind in its parent would be.
int Reap(pid_t child) {
    int status = -1;
    // With WNOHANG waitpid returns 0 while the child runs, so the wait goes on until it returns
    // the child's id. After a kill the status is that of a signal, and a caller's WIFEXITED check
    // fails.
    if (!sdk_test::WaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; })) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    return status;
}

TEST_F(HostLibrary, CrashReportWritesOneFileAndQuitProgramThenEndsTheProcess) {
    ASSERT_EQ(Configure(), 0);
    // The parent's writer is running when the children are forked.
    report(4, "HostError", "in the parent", "A.B ()", 0);
    flushReports();
    struct Case {
        std::int32_t quitProgram;
        int status; // the child's exit status
    };
    // With quitProgram 0 the report returns and the child leaves by its own _exit(0). With 1 the
    // library ends the process with status 70, so that _exit is not reached.
    for (const Case& c : {Case{0, 0}, Case{1, 70}}) {
        const pid_t child = ::fork();
        if (child == 0) {
            report(4, "HostError", "in a child", "A.B ()", c.quitProgram);
            ::_exit(0);
        }
        const int status = Reap(child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status) << "quitProgram " << c.quitProgram;
    }
    // Clears away the reports made so far, so that the one file counted below can only come from
    // the last child.
    std::filesystem::remove_all(data_.path() / "crash");
    ASSERT_EQ(Configure(), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        report(4, "NullReferenceException", "Object reference not set", "at PanelMain.Update ()", 1);
        ::_exit(0);
    }
    Reap(child);

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(data_.path() / "crash"))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    json j = ReadJson(files[0]);
    ASSERT_TRUE(j.is_object());
    EXPECT_TRUE(j["time"].is_string());
    // The time differs from run to run, so it is checked for its type and taken out before the
    // exact comparison.
    j.erase("time");
    EXPECT_EQ(j, (json{{"category", 4},
                       {"type", "NullReferenceException"},
                       {"message", "Object reference not set"},
                       {"traceback", "at PanelMain.Update ()"},
                       {"quitProgram", true}}));
}

TEST_F(HostLibrary, ABurstOfOneErrorWritesOneReportAndCountsTheRest) {
    ASSERT_EQ(Configure(), 0);
    constexpr int kBurst = 600;
    for (int i = 0; i < kBurst; ++i)
        report(4, "HostError", "PanelMain is not find", "A.B ()", 0);
    // Written on the library's own thread: waited for, not flushed, which would write the count.
    std::vector<std::filesystem::path> files;
    // The folder may not exist yet when polling starts. The error code makes the iterator an empty
    // range in that case instead of throwing, and the next poll tries again.
    ASSERT_TRUE(sdk_test::WaitFor([&] {
        files.clear();
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(data_.path() / "crash", ec))
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        return !files.empty();
    }));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_FALSE(ReadJson(files[0]).contains("repeats"));
    ASSERT_EQ(Configure(), 0); // a new folder setting writes what is owed to the old one
    // The first error is the report itself, so 600 equal errors leave 599 repeats. The count is
    // waited for as well, because it need not be in the file when Configure returns.
    EXPECT_TRUE(sdk_test::WaitFor([&] { return ReadJson(files[0])["repeats"] == kBurst - 1; }))
        << ReadJson(files[0]).dump();
}

TEST_F(HostLibrary, AReportIsOnDiskWhenTheProcessEndsOrTheGameFlushes) {
    ASSERT_EQ(Configure(), 0);
    struct Case {
        const char* label;
        bool flushed; // by the game, before an end that runs no exit handlers
    };
    for (const Case& c : {Case{"exit", false}, Case{"flush, then _exit", true}}) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove_all(data_.path() / "crash");
        const pid_t child = ::fork();
        if (child == 0) {
            report(4, "HostError", c.label, "A.B ()", 0);
            if (c.flushed) {
                // _exit skips the exit handlers, so nothing but this flush can have put the report
                // on disk.
                flushReports();
                ::_exit(0);
            }
            // std::exit does run the exit handlers, and with no flush before it the library has to
            // finish its writing there.
            std::exit(0);
        }
        const int status = Reap(child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        std::vector<json> reports;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(data_.path() / "crash", ec))
            reports.push_back(ReadJson(entry.path()));
        ASSERT_EQ(reports.size(), 1u);
        // The label travels as the message, which ties the file to the child of this case.
        EXPECT_EQ(reports[0]["message"], c.label);
    }
}

// symlink_status looks at the entry itself and not at a link's target. The mask leaves the nine
// read, write and execute bits, so set-id and sticky bits do not affect the comparison.
std::filesystem::perms Mode(const std::filesystem::path& path) {
    return std::filesystem::symlink_status(path).permissions() & std::filesystem::perms::all;
}

TEST_F(HostLibrary, EverythingWrittenInTheDataFolderIsTheOwnersAlone) {
    // Neither level exists yet, so the library has to create both, and both must be closed to
    // others, not just the last one.
    const std::filesystem::path dir = data_.path() / "made" / "data";
    ASSERT_EQ(configure(json{{"dataDir", dir.string()}}.dump().c_str()), 0);
    printLog(2, "hello");
    report(4, "HostError", "private", "A.B ()", 0);
    flushReports();
    ASSERT_EQ(updateLocal("1", "all"), 0);
    using std::filesystem::perms;
    const perms folder = perms::owner_all;
    const perms file = perms::owner_read | perms::owner_write;
    std::vector<std::pair<std::filesystem::path, perms>> expected = {
        {data_.path() / "made", folder}, {dir, folder},
        {dir / "crash", folder},         {dir / "sdk-log.txt", file},
        {dir / "sdk-host.json", file},   {dir / "rankings.json", file}};
    for (const auto& entry : std::filesystem::directory_iterator(dir / "crash"))
        expected.emplace_back(entry.path(), file);
    // Six fixed paths and exactly one crash report. Without this count a missing report would
    // simply go unchecked; the flush above makes sure it is there to be listed.
    ASSERT_EQ(expected.size(), 7u);
    for (const auto& [path, mode] : expected)
        EXPECT_EQ(Mode(path), mode) << path.filename();
}

TEST_F(HostLibrary, TheLogIsNeverWrittenThroughASymbolicLink) {
    const std::filesystem::path elsewhere = data_.path() / "elsewhere.txt";
    ASSERT_TRUE(engine::WriteFileAtomic(elsewhere, "mine\n"));
    std::filesystem::create_symlink(elsewhere, File("sdk-log.txt"));
    ASSERT_EQ(Configure(), 0);
    printLog(2, "not through the link");
    std::string kept;
    ASSERT_TRUE(engine::ReadFile(elsewhere, kept));
    EXPECT_EQ(kept, "mine\n");
    // The link must also survive: replacing it with a regular file would protect the target but
    // change what the user set up.
    EXPECT_TRUE(std::filesystem::is_symlink(File("sdk-log.txt"))) << "left as it was";
}

// A log that cannot be written is said on stderr once, not with every line it loses; once it
// can be written again its lines go there.
TEST_F(HostLibrary, ALogThatCannotBeWrittenIsSaidOnce) {
    ASSERT_EQ(Configure(), 0);
    std::filesystem::remove(File("sdk-log.txt"));
    // A directory under the log's name makes opening it for writing fail for any user, which
    // taking away permissions would not do for root.
    std::filesystem::create_directory(File("sdk-log.txt"));
    testing::internal::CaptureStderr();
    for (int i = 0; i < 5; ++i)
        printLog(2, ("lost " + std::to_string(i)).c_str());
    const std::string said = testing::internal::GetCapturedStderr();
    std::size_t times = 0;
    // Searching on from at + 1 finds each occurrence once, so a message repeated for later lines
    // would raise the count.
    for (std::size_t at = said.find("cannot write the SDK log"); at != std::string::npos;
         at = said.find("cannot write the SDK log", at + 1))
        ++times;
    EXPECT_EQ(times, 1u) << said;
    EXPECT_EQ(said.find("lost"), std::string::npos) << said;

    std::filesystem::remove(File("sdk-log.txt"));
    printLog(2, "written again");
    const std::vector<std::string> lines = Lines(File("sdk-log.txt"));
    // One line means that the five lost ones were dropped and not held back to be written now.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("written again"), std::string::npos) << lines[0];
}

TEST_F(HostLibrary, PrintLogAppendsWholeLinesFromAnyThread) {
    ASSERT_EQ(Configure(), 0);
    // Configure may have logged lines of its own, so the checks count from here.
    const std::size_t before = Lines(File("sdk-log.txt")).size();
    constexpr int kThreads = 4, kLines = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i)
                printLog(2, ("line " + std::to_string(t) + "-" + std::to_string(i)).c_str());
        });
    for (auto& t : threads)
        t.join();

    const std::vector<std::string> lines = Lines(File("sdk-log.txt"));
    ASSERT_EQ(lines.size(), before + kThreads * kLines) << "earlier lines must stay";
    std::set<std::string> seen;
    for (std::size_t i = before; i < lines.size(); ++i) {
        const std::size_t at = lines[i].find(" I line ");
        ASSERT_NE(at, std::string::npos) << lines[i];
        seen.insert(lines[i].substr(at + 3));
    }
    // 200 different texts on 200 lines: no line was lost, doubled or mixed with another thread's.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kLines));
}

// The last `count` lines of the SDK's log.
std::vector<std::string> LastLines(const std::filesystem::path& file, std::size_t count) {
    const std::vector<std::string> lines = Lines(file);
    // Limiting the count to the lines there are keeps the start from moving before the first one.
    // The callers compare the size afterwards, so a short file fails there.
    return {lines.end() - static_cast<std::ptrdiff_t>(std::min(count, lines.size())), lines.end()};
}

TEST_F(HostLibrary, PrintLogTagsEachLevelWithTheLetterOfItsName) {
    ASSERT_EQ(Configure(), 0);
    struct Case {
        LogPriority level;
        const char* tag;
    };
    // Two tags cannot be guessed from the names: Log is written as "V", and Exception shares "E"
    // with Error.
    const std::vector<Case> cases = {{LogPriority::Log, "V"},      {LogPriority::Debug, "D"},
                                     {LogPriority::Info, "I"},     {LogPriority::Warn, "W"},
                                     {LogPriority::Assert, "A"},   {LogPriority::Error, "E"},
                                     {LogPriority::Exception, "E"}};
    for (const Case& c : cases)
        printLog(static_cast<std::int32_t>(c.level), LogPriorityName(c.level));
    // 9 matches no level, so the number itself is expected in place of a letter.
    printLog(9, "beyond");
    const std::vector<std::string> lines = LastLines(File("sdk-log.txt"), cases.size() + 1);
    ASSERT_EQ(lines.size(), cases.size() + 1);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_TRUE(
            lines[i].ends_with(std::string(" ") + cases[i].tag + " " + LogPriorityName(cases[i].level)))
            << lines[i];
    EXPECT_TRUE(lines.back().ends_with(" 9 beyond")) << lines.back();
}

TEST_F(HostLibrary, PrintLogEscapesControlCharactersSoACallIsOneLine) {
    ASSERT_EQ(Configure(), 0);
    struct Case {
        const char* text;
        const char* written;
    };
    // Line feed and carriage return get short escapes; other control characters, the tab included,
    // become \x and two hex digits. Bytes of UTF-8 characters pass unchanged. The third text is
    // split because a hex escape takes in all hex digits that follow: the "e" of "esc" would
    // otherwise become part of \x07.
    const std::vector<Case> cases = {
        {"a\n2024-01-01T00:00:00Z E forged", "a\\n2024-01-01T00:00:00Z E forged"},
        {"cr\rhere", "cr\\rhere"},
        {"tab\tbell\x07"
         "esc\x1b"
         " del\x7f",
         "tab\\x09bell\\x07esc\\x1B del\\x7F"},
        {"堆, é and ~ stay", "堆, é and ~ stay"},
    };
    for (const Case& c : cases)
        printLog(2, c.text);
    // A line feed written as it is would add a line and shift this window, so the texts below
    // would no longer match by position.
    const std::vector<std::string> lines = LastLines(File("sdk-log.txt"), cases.size());
    ASSERT_EQ(lines.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_TRUE(lines[i].ends_with(std::string(" I ") + cases[i].written)) << lines[i];
}

} // namespace
