// Starting the SDK, the main-thread requests of the library made on the main thread, and the
// exit dialog.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "sdk/sdk_loader.h"
#include "sdk/zo_crash.h"
#include "sdk/zo_games.h"
#include "sdk/zo_thread.h"
#include "sdk_test_support.h"

using sdk_test::BareGame;
using sdk_test::FakeSdk;

namespace {
class SdkLoaderTest : public sdk_test::SdkTest {};
class ZoGamesTest : public sdk_test::SdkTest {};

TEST_F(SdkLoaderTest, InitHooksTheRequestsThenStartsTheLibraryThenCrashCapture) {
    BareGame game;
    FakeSdk::Reset();
    SdkLoader::init();
    // The order is part of the check: the hook has to be in place before the library starts, or a
    // request made during its start would find none.
    EXPECT_EQ(FakeSdk::Names(), (std::vector<std::string>{"Zogame_SdkLoader_setRequestAppThreadFunc",
                                                          "Zogame_SdkLoader_init"}));
    EXPECT_TRUE(ZoThread::isMainThread());
    EXPECT_NE(engine::world().FindRoot("MainThreadDispatchHelper"), nullptr);
    EXPECT_TRUE(ZoCrash::isInitialized());
}

TEST_F(SdkLoaderTest, ARequestMadeOnTheMainThreadDispatchesAtOnce) {
    BareGame game;
    SdkLoader::init();
    FakeSdk::Reset();
    FakeSdk::RequestAppThread(2, false);
    EXPECT_EQ(FakeSdk::Names(), (std::vector<std::string>{"Zogame_SdkLoader_dispatchAppThread",
                                                          "Zogame_SdkLoader_dispatchAppThread"}));
    // Two more frames add no dispatch, so the requests were not also queued for later.
    game.Step(2);
    EXPECT_EQ(FakeSdk::Names().size(), 2u);
}

TEST_F(ZoGamesTest, OpeningTheExitDialogTwiceAnswersOnlyTheSecondCallbackOnce) {
    BareGame game;
    SdkLoader::init();
    std::vector<std::string> answers;
    ZoGames::openExitGame([&](bool yes) { answers.push_back(std::string("first:") + (yes ? "yes" : "no")); });
    ZoGames::openExitGame(
        [&](bool yes) { answers.push_back(std::string("second:") + (yes ? "yes" : "no")); });
    // The second openExitGame replaced the first callback, so one "yes" yields "second:yes" and
    // nothing for "first".
    FakeSdk::AnswerExitDialog(true, false);
    EXPECT_EQ(answers, std::vector<std::string>{"second:yes"});
    // The library answers again (a second press); the dialog has answered already.
    FakeSdk::AnswerExitDialog(false, false);
    game.Step(2);
    EXPECT_EQ(answers, std::vector<std::string>{"second:yes"});

    // Opening the dialog again makes it answerable again, although the previous one has had its
    // answer.
    ZoGames::openExitGame([&](bool yes) { answers.push_back(std::string("third:") + (yes ? "yes" : "no")); });
    FakeSdk::AnswerExitDialog(false, false);
    EXPECT_EQ(answers, (std::vector<std::string>{"second:yes", "third:no"}));
}

TEST_F(ZoGamesTest, AnAnswerWithNoDialogOpenDoesNothing) {
    BareGame game;
    SdkLoader::init();
    FakeSdk::Reset();
    ZoGames::openExitGame(nullptr);
    FakeSdk::AnswerExitDialog(true, false);
    // The answer still causes one dispatch; the null callback is skipped, so no exception reaches
    // the log.
    EXPECT_EQ(FakeSdk::CallsTo("Zogame_SdkLoader_dispatchAppThread").size(), 1u);
    EXPECT_TRUE(sdk_test::LogLines(engine::LogType::Exception).empty());
}

TEST_F(ZoGamesTest, TheProjectIdComesBackAsTheLibraryWroteIt) {
    BareGame game;
    SdkLoader::init();
    // The ids cover empty, short and too long: 1500 characters come back as the first 1023.
    for (const std::string& id : std::vector<std::string>{"", "p-1", std::string(1500, 'x')}) {
        FakeSdk::SetProjectId(id);
        // The buffer holds 1023 bytes and the NUL.
        EXPECT_EQ(ZoGames::getPrjectId(), id.substr(0, 1023)) << id.size();
    }
}

} // namespace
