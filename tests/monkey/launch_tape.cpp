/*
 * Tapes one launch: the constructor fixes the header, BeforeFrame hands the writer one record a
 * frame, and Finish ends the game and writes the lines out. The output file is opened only in
 * Finish, and a reason kept by CannotHold makes Finish return before it touches either the session
 * or the file.
 */
#include "monkey/launch_tape.h"

#include <fstream>

#include "app/game_session.h"
#include "app/game_state_report.h"
#include "engine/calendar.h"
#include "engine/texts.h"

namespace monkey {

namespace {

// The header the game would write for this launch: the harness's configuration, headless
// (no window, so the SDK shows no screens), on the day the monkey fixed.
RecordingHeader HeaderOf(const GameSetup& setup, std::vector<std::pair<std::string, std::string>> saves,
                         GameSession& session) {
    RecordingHeader h;
    h.game = TRIPLEHEAP_VERSION;
    h.seed = setup.seed;
    h.language = engine::LanguageCode(engine::Language::Chinese);
    h.channel = setup.channel;
    h.ads = setup.ads;
    h.step = setup.step();
    h.screenWidth = session.engine().screen().width;
    h.screenHeight = session.engine().screen().height;
    h.date = engine::Today().Packed();
    h.window = false;
    h.saves = std::move(saves);
    return h;
}

} // namespace

// The size in screen_ starts as the one the header states, and every frame's record is made
// against it.
LaunchTape::LaunchTape(const GameSetup& setup, std::vector<std::pair<std::string, std::string>> saves,
                       GameSession& session)
    : writer_(HeaderOf(setup, std::move(saves), session)),
      screen_(session.engine().screen().width, session.engine().screen().height) {}

void LaunchTape::BeforeFrame(double& delta, std::vector<engine::InputEvent>& queued, engine::Screen& screen) {
    writer_.Frame(FrameToRecord(delta, queued, screen, screen_));
}

void LaunchTape::CannotHold(const std::string& why) {
    if (cannotHold_.empty()) cannotHold_ = why;
}

std::string LaunchTape::Finish(GameSession& session, const std::filesystem::path& file) {
    if (!cannotHold_.empty())
        return "no recording " + file.string() + ": the game's last launch had " + cannotHold_ +
               ", which a recording cannot hold";
    // The tap comes off first, so nothing the shutdown does can add a frame. The digest waits
    // until the shutdown is over, because a replay compares the state the game ends in.
    session.engine().SetFrameTap(nullptr);
    session.engine().Shutdown();
    writer_.End(StateDigest(session.engine()));
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << writer_.headerLine() << writer_.Take();
    // Closing flushes what is still buffered, so a write that fails only then still shows in the
    // test below.
    out.close();
    if (!out) return "could not write " + file.string();
    return "written: " + file.string() + " (the last launch, " + std::to_string(writer_.frames()) +
           " frames; replay: tripleheap --headless --replay FILE)";
}

} // namespace monkey
