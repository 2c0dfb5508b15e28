/*
 * Plays one game from a plan and reports it as a stream of tagged text, which can be folded back
 * into an outcome. Play drives a GameRun and hands each step to the callback as it happens;
 * OutcomeBuilder takes those steps in the same order and works out what each action cost from
 * successive frame counts. PlayHere joins the two directly.
 */
#include "monkey/play.h"

#include "app/game_session.h"
#include "engine/calendar.h"
#include "engine/log.h"
#include "monkey/choice.h"
#include "monkey/game_run.h"
#include "puzzle/box_handle.h"
#include "shell/main_manager.h"

namespace monkey {

namespace {

// One day for every game, so that a replay meets the same day checks; a new day comes only
// through the developer key.
constexpr engine::LocalDate kToday{2024, 5, 17};

constexpr std::size_t kLogLines = 20;

// Items still in the heap of the level being played (0 between levels).
int HeapLeft() {
    // Either pointer may be null, which gives 0. An item whose activity is false or 0 adds nothing
    // to the sum.
    const BoxHandle* field = MainManager::Instance().BH.get();
    int left = 0;
    if (field && field->m_listBox)
        for (const BoxData3DPtr& d : *field->m_listBox)
            left += d->activity;
    return left;
}

} // namespace

void Play(const GameSetup& setup, const Plan& plan, const Record& record) {
    // Set before the run is built and reset only after the inner block has destroyed it, so the
    // game's start and end both fall on this day.
    engine::SetTodayForTesting(kToday);
    {
        GameRun run(setup, plan.breakAtFrame, !plan.recording.empty());
        // How deep the game got (the items left, the highest level, the panels seen), said again
        // whenever it changes, so that a crashed game says it too.
        std::string reached;
        auto look = [&] {
            std::string now = "heap=" + std::to_string(HeapLeft()) +
                              " level=" + std::to_string(run.rules().highestLevel()) + " panels=";
            for (const std::string& p : run.rules().panelsSeen())
                now += (now.back() == '=' ? "" : ",") + p;
            if (now == reached) return;
            reached = now;
            record('D', reached);
        };
        auto act = [&](const Action& a) {
            // Told before the action runs: if the process dies inside Do, the listener already
            // holds the action that was under way.
            record('A', ToLine(a));
            const bool ok = run.Do(a);
            record('P', std::to_string(run.frames()));
            look();
            return ok;
        };
        // The frames of the start itself, sent before the first 'A' so that the builder takes them
        // as its baseline and charges them to no action.
        record('P', std::to_string(run.frames()));
        bool ok = !run.violation();
        for (std::size_t i = 0; ok && i < plan.actions.size(); ++i)
            ok = act(plan.actions[i]);
        // The planned actions draw nothing from the chooser, so its choices start afresh from the
        // seed however many came before. A round can play a wait and then a choice: randomActions
        // = 3 may add six actions.
        Chooser chooser(setup.seed);
        for (int n = 0; ok && n < plan.randomActions; ++n) {
            const Action wait = chooser.Wait(run.session());
            if (wait.frames > 0) ok = act(wait);
            if (ok) ok = act(chooser.Next(run.session()));
        }
        if (const auto& v = run.violation()) {
            const std::vector<engine::LogEntry> lines = engine::log().Since(0);
            // With 50 lines this starts at 30. The size is tested first because the subtraction is
            // unsigned and would wrap on a shorter log.
            for (std::size_t i = lines.size() > kLogLines ? lines.size() - kLogLines : 0; i < lines.size();
                 ++i)
                record('L', "frame " + std::to_string(lines[i].frame) + " [" +
                                engine::LogTypeName(lines[i].type) + "] " + lines[i].text);
            record('V', v->rule + "\t" + v->detail);
            if (!plan.recording.empty()) record('R', run.WriteRecording(plan.recording));
        }
        record('P', std::to_string(run.frames()));
    }
    engine::SetTodayForTesting(std::nullopt);
}

void OutcomeBuilder::Add(char tag, const std::string& text) {
    switch (tag) {
    case 'A':
        if (auto a = ParseAction(text)) {
            out_.actions.push_back(*a);
            out_.costs.push_back(0);
        }
        break;
    case 'P': {
        const long long frames = std::stoll(text);
        // Only a cost still at 0 is filled in, so the closing 'P' leaves a known one alone. 'P'
        // 120, an 'A' and 'P' 150 make that action cost 30; a further 'P' changes only the totals.
        if (!out_.costs.empty() && out_.costs.back() == 0) out_.costs.back() = frames - last_;
        out_.frames = last_ = frames;
        break;
    }
    case 'L':
        out_.log.push_back(text);
        break;
    case 'D':
        out_.reached = text;
        break;
    case 'R':
        out_.recording = text;
        break;
    case 'V': {
        const std::size_t tab = text.find('\t');
        // Splits at the first tab, so the detail may hold tabs of its own; with no tab the whole
        // text is the rule.
        out_.violation = Violation{text.substr(0, tab), tab == std::string::npos ? "" : text.substr(tab + 1)};
        break;
    }
    default:
        break;
    }
}

Outcome PlayHere(const GameSetup& setup, const Plan& plan) {
    OutcomeBuilder b;
    Play(setup, plan, [&](char tag, const std::string& text) { b.Add(tag, text); });
    return b.outcome();
}

} // namespace monkey
