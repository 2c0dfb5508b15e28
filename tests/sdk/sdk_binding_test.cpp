// The binding pattern: entry points by name from the installation folder only, the exact error of
// a missing one, retrying, a missing library, and the guard that keeps start-up going.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/engine.h"
#include "sdk/native_library.h"
#include "sdk/sdk_guard.h"
#include "sdk/sdk_loader.h"
#include "sdk/zo_ads.h"
#include "sdk/zo_crash.h"
#include "sdk/zo_games.h"
#include "sdk/zosdk.h"
#include "sdk_test_support.h"

using sdk_test::BareGame;
using sdk_test::FakeSdk;

namespace {

class SdkBinding : public sdk_test::SdkTest {};

// Other exception types pass through and fail the test in googletest. A call that succeeds gives
// "no error", so an unexpected success shows up as a plain text mismatch.
std::string ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const NotSupportedException& e) {
        return e.what();
    }
    return "no error";
}

TEST_F(SdkBinding, AMissingEntryPointFailsWithItsNameAndTheOthersKeepWorking) {
    NativeLibrary::SetFolder(FakeSdk::PartialFolder());
    BareGame game;
    EXPECT_EQ(ErrorOf([] { ZoGames::getPrjectId(); }),
              "Unable to find method for p/invoke: 'Zogame_Games_getPrjectId'");
    EXPECT_EQ(ErrorOf([] { ZoAds::loadExpressAd("express", 500, 133); }),
              "Unable to find method for p/invoke: 'Zogame_Ads_loadExpressAd'");
    // Still missing on the next call, and the library's other entry points answer.
    EXPECT_EQ(ErrorOf([] { ZoGames::getPrjectId(); }),
              "Unable to find method for p/invoke: 'Zogame_Games_getPrjectId'");
    // The record is cleared after the failing calls, so the list below holds just what
    // openExitGame sent to the partial library.
    FakeSdk::Reset();
    ZoGames::openExitGame([](bool) {});
    EXPECT_EQ(FakeSdk::Names(), std::vector<std::string>{"Zogame_Games_openExitGame"});
}

TEST_F(SdkBinding, AMissingLibraryIsLoggedOnceWithWhereItWasLookedFor) {
    testing_support::TempDir empty;
    NativeLibrary::SetFolder(empty.path());
    BareGame game;
    // Two rounds of two calls make four failed lookups over two entry points, yet a single warning
    // is expected: the missing library is reported once, while the exception comes with every
    // call.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ErrorOf([] { SdkLoader::init(); }),
                  "Unable to find method for p/invoke: 'Zogame_SdkLoader_setRequestAppThreadFunc'");
        EXPECT_EQ(ErrorOf([] { ZoGames::getPrjectId(); }),
                  "Unable to find method for p/invoke: 'Zogame_Games_getPrjectId'");
    }
    const std::vector<std::string> warnings = sdk_test::LogLines(engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"zogame\""), std::string::npos);
    EXPECT_NE(warnings[0].find((empty.path() / "libzogame.so").string()), std::string::npos);
    EXPECT_FALSE(ZoCrash::isInitialized()); // init stopped at its first SDK call
}

// A cached entry point belongs to the library it came from: once the libraries change, the
// next call looks again rather than jumping into the old one.
TEST_F(SdkBinding, ACachedEntryPointIsLookedUpAgainWhenTheLibrariesChange) {
    NativeLibrary::SetFolder(FakeSdk::Folder());
    BareGame game;
    FakeSdk::SetProjectId("first");
    EXPECT_EQ(ZoGames::getPrjectId(), "first");
    // The first call has already resolved getPrjectId. If that pointer outlived the change of
    // folder, the call below would answer "first" again instead of failing.
    testing_support::TempDir empty;
    NativeLibrary::SetFolder(empty.path());
    EXPECT_EQ(ErrorOf([] { ZoGames::getPrjectId(); }),
              "Unable to find method for p/invoke: 'Zogame_Games_getPrjectId'");
}

TEST_F(SdkBinding, ALibraryThatAppearsLaterIsFoundOnTheNextCall) {
    testing_support::TempDir folder;
    NativeLibrary::SetFolder(folder.path());
    BareGame game;
    // This failure has to come first: it shows that a failed lookup is not remembered. SetFolder
    // is not called again after the copy, so the retry comes from the next call itself.
    EXPECT_EQ(ErrorOf([] { ZoGames::getPrjectId(); }),
              "Unable to find method for p/invoke: 'Zogame_Games_getPrjectId'");
    std::filesystem::copy_file(FakeSdk::Folder() / "libzogame.so", folder.path() / "libzogame.so");
    FakeSdk::SetProjectId("late");
    EXPECT_EQ(ZoGames::getPrjectId(), "late");
}

// The folder set by the fixture holds libzogame.so but no zosdk library. The failure of one
// library must neither block the other nor be logged under its name.
TEST_F(SdkBinding, TheOtherLibraryIsSeparateAndMissingHere) {
    BareGame game;
    FakeSdk::Reset();
    EXPECT_EQ(ErrorOf([] { Zosdk::showToast("hi"); }),
              "Unable to find method for p/invoke: 'Zosdk_showToast'");
    const std::vector<std::string> warnings = sdk_test::LogLines(engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"zosdk\""), std::string::npos);
    EXPECT_EQ(ZoGames::getPrjectId(), "fake-project"); // zogame itself is there
}

TEST_F(SdkBinding, ARelativeFolderLoadsNothing) {
    NativeLibrary::SetFolder("fake_zogame");
    // A relative path would depend on the working directory, so it gives no candidates at all, and
    // Symbol then has nothing to open and returns null.
    EXPECT_TRUE(NativeLibrary::Candidates("zogame").empty());
    EXPECT_EQ(NativeLibrary::Symbol("zogame", "Zogame_SdkLoader_init"), nullptr);
}

TEST_F(SdkBinding, TheInstallationFolderIsTheExecutablesAndTheInstalledLibFolder) {
    // An empty folder drops the fixture's override and brings back the default search.
    NativeLibrary::SetFolder({});
    // On Linux this link names the running program, whatever the working directory or argv[0] is.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    // The test runs from the build folder, so the folder found from it differs from the prefix's.
    const std::vector<std::filesystem::path> expected = {
        exe.parent_path() / "libzogame.so",
        (exe.parent_path() / TRIPLEHEAP_LIBS_FROM_EXE / "libzogame.so").lexically_normal(),
        (std::filesystem::path(TRIPLEHEAP_INSTALL_LIBS) / "libzogame.so").lexically_normal()};
    // The vectors are compared in order, so this also fixes the search order: beside the
    // executable, then the library folder relative to it, then the installed one. lexically_normal
    // resolves ".." in the text alone, so these folders need not exist.
    EXPECT_EQ(NativeLibrary::Candidates("zogame"), expected);
    for (const auto& p : NativeLibrary::Candidates("zogame"))
        EXPECT_TRUE(p.is_absolute());
}

TEST_F(SdkBinding, ALibraryOthersCouldChangeIsRefusedWithItsName) {
    using std::filesystem::perms;
    // One permission added to an otherwise private copy, and whether the library may still load.
    struct Case {
        const char* label;
        bool folder; // the folder's modes, else the file's
        perms added;
        bool loads;
    };
    for (const Case& c : {Case{"private", false, perms::none, true},
                          Case{"file writable by group", false, perms::group_write, false},
                          Case{"file writable by others", false, perms::others_write, false},
                          Case{"folder writable by group", true, perms::group_write, false},
                          Case{"folder writable by others", true, perms::others_write, false}}) {
        SCOPED_TRACE(c.label);
        testing_support::TempDir folder;
        const std::filesystem::path file = folder.path() / "libzogame.so";
        std::filesystem::copy_file(FakeSdk::Folder() / "libzogame.so", file);
        // copy_file carries the source's modes over, so both folder and file are first set to
        // owner-only modes. The bit added below is then the one difference between a case and
        // "private".
        std::filesystem::permissions(folder.path(), perms::owner_all);
        std::filesystem::permissions(file, perms::owner_read | perms::owner_write);
        std::filesystem::permissions(c.folder ? folder.path() : file, c.added,
                                     std::filesystem::perm_options::add);
        NativeLibrary::SetFolder(folder.path());
        // The log is shared by the cases of this loop. Without clearing it, the second refusal
        // would find two warnings and fail the count of one.
        engine::log().Clear();
        EXPECT_EQ(NativeLibrary::Symbol("zogame", "Zogame_SdkLoader_init") != nullptr, c.loads);
        const std::vector<std::string> warnings = sdk_test::LogLines(engine::LogType::Warning);
        if (c.loads) {
            EXPECT_TRUE(warnings.empty());
            continue;
        }
        ASSERT_EQ(warnings.size(), 1u);
        // The warning has to name the full path and the reason, so that a refused file can be told
        // from a missing one.
        EXPECT_NE(warnings[0].find(file.string() + " (refused: "), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("writable by group or others"), std::string::npos) << warnings[0];
    }
}

TEST_F(SdkBinding, TheGuardLogsTheErrorAsAnExceptionAndYieldsTheDefault) {
    NativeLibrary::SetFolder(FakeSdk::PartialFolder());
    BareGame game;
    // TryCall hands back the given default when the call throws, here "none". SdkGuard has no
    // value to give and returns whether the call went through.
    EXPECT_EQ(TryCall(std::string("none"), [] { return ZoGames::getPrjectId(); }), "none");
    EXPECT_FALSE(SdkGuard([] { ZoAds::loadExpressAd("express", 1, 2); }));
    EXPECT_TRUE(SdkGuard([] {}));
    // Both guards log in the order of the calls, as the exception's type, a colon and its message.
    // The empty call between them adds no line.
    EXPECT_EQ(sdk_test::LogLines(engine::LogType::Exception),
              (std::vector<std::string>{
                  "NotSupportedException: Unable to find method for p/invoke: 'Zogame_Games_getPrjectId'",
                  "NotSupportedException: Unable to find method for p/invoke: 'Zogame_Ads_loadExpressAd'"}));
}

TEST_F(SdkBinding, ArgumentsAndResultsCrossAsCStrings) {
    BareGame game;
    FakeSdk::Reset();
    ZoAds::loadExpressAd("express", 500, 133);
    // An empty id has to come back as an empty string, and the non-ASCII id below has to come back
    // byte for byte.
    FakeSdk::SetProjectId("");
    EXPECT_EQ(ZoGames::getPrjectId(), "");
    FakeSdk::SetProjectId("游戏-42");
    EXPECT_EQ(ZoGames::getPrjectId(), "游戏-42");
    const auto calls = FakeSdk::Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "Zogame_Ads_loadExpressAd");
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"express", "500", "133"}));
    EXPECT_EQ(calls[1].args, std::vector<std::string>{"1024"}); // the buffer's size
}

} // namespace
