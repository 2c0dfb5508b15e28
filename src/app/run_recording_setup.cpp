/*
 * Carries a run's settings between the command line, the session's configuration and a recording's
 * header, in both directions. For a replay, LoadReplay parses the file and refuses flags that
 * disagree with it, ApplyReplay copies the header into the configuration, and PlaceRunSaves writes
 * out the recorded saves. For a new run, ReadRunSaves collects the saves, and StartRecording fills
 * the same header fields from the configuration and the engine, then hooks the recorder to the
 * engine's frames. A setting that one direction carries must be carried by the other too, or a
 * replay would start differently from its run.
 */
#include "app/run_recording_setup.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "app/game_session.h"
#include "app/options.h"
#include "app/run_recordings.h"
#include "engine/calendar.h"
#include "engine/file_io.h"
#include "sdk/fatal_signal_record.h"
#include "ui/feedback_box.h"

std::optional<Recording> LoadReplay(const Options& o, const std::string& gameVersion, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<Recording> {
        *error = why;
        return std::nullopt;
    };
    std::error_code ec;
    // The error_code form answers false for a missing path instead of throwing, so a missing file
    // and a folder end in the same message.
    if (!std::filesystem::is_regular_file(o.replay, ec)) return fail("not a file");
    std::ifstream in(o.replay, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) return fail("cannot be read");
    // The parser is given `error` itself, so its failure is passed on as it stands, without going
    // through fail().
    std::optional<Recording> r = ParseRecording(text.str(), gameVersion, error);
    if (!r) return r;
    const RecordingHeader& h = r->header;
    // Checked here because ApplyReplay falls back to Chinese for a code it cannot parse, which
    // would quietly replay the run in another language.
    const std::optional<engine::Language> language = engine::ParseLanguage(h.language);
    if (!language) return fail("the language \"" + h.language + "\" is not one of the game's");
    // A flag may repeat what the recording says, never say otherwise.
    auto against = [](const std::string& flag, const std::string& given, const std::string& recorded) {
        return flag + " " + given + " contradicts the recording, which was made with " + recorded;
    };
    if (o.seed && *o.seed != h.seed)
        return fail(against("--seed", std::to_string(*o.seed), "--seed " + std::to_string(h.seed)));
    if (o.language && *o.language != *language)
        return fail(against("--lang", engine::LanguageCode(*o.language), "--lang " + h.language));
    // From here on the header's value is optional as well, and comparing the two optionals makes a
    // flag against an absent value a contradiction: --level 5 on a recording without a level is
    // refused with "no --level". A flag that was not given is not compared.
    if (o.channel && o.channel != h.channel)
        return fail(against("--channel", *o.channel, h.channel ? "--channel " + *h.channel : "no --channel"));
    if (o.ads && o.ads != h.ads)
        return fail(against("--ads", *o.ads, h.ads ? "--ads " + *h.ads : "no --ads"));
    if (o.level && o.level != h.level)
        return fail(against("--level", std::to_string(*o.level),
                            h.level ? "--level " + std::to_string(*h.level) : "no --level"));
    if (o.dealSeed && o.dealSeed != h.dealSeed)
        return fail(against("--deal-seed", std::to_string(*o.dealSeed),
                            h.dealSeed ? "--deal-seed " + std::to_string(*h.dealSeed) : "no --deal-seed"));
    if (o.deliberateFault && o.deliberateFault != h.deliberateFault)
        return fail(against("--deliberate-fault", *o.deliberateFault,
                            h.deliberateFault ? "--deliberate-fault " + *h.deliberateFault
                                              : "no --deliberate-fault"));
    return r;
}

void ApplyReplay(const Recording& recording, SessionConfig& config) {
    const RecordingHeader& h = recording.header;
    config.seed = h.seed;
    config.language = engine::ParseLanguage(h.language).value_or(engine::Language::Chinese);
    config.channel = h.channel;
    config.adsMode = h.ads;
    // A header without a step, as StartRecording leaves it for a run in real time, keeps the step
    // the configuration already has.
    if (h.step) config.step = *h.step;
    config.screenWidth = h.screenWidth;
    config.screenHeight = h.screenHeight;
    config.sdkScreens = h.window;
    config.startLevel = h.level;
    config.dealSeed = h.dealSeed;
    // A crash the run made on purpose, the replay makes again.
    config.deliberateFault =
        deliberate_fault::Parse(h.deliberateFault.value_or("")).value_or(deliberate_fault::Fault::None);
    // The day the run was played on, for what the game does on a new day.
    engine::SetTodayForTesting(engine::LocalDate{h.date / 10000, h.date / 100 % 100, h.date % 100});
}

std::vector<std::pair<std::string, std::string>> ReadRunSaves(const std::filesystem::path& folder) {
    std::vector<std::pair<std::string, std::string>> saves;
    for (const std::string_view name : kRecordedSaves) {
        const std::filesystem::path file = folder / name;
        std::error_code ec;
        // A save the folder lacks is skipped, so a fresh folder gives an empty list.
        if (!std::filesystem::exists(file, ec)) continue;
        std::string text, error;
        // One the game cannot read either is left out; the game says why when it opens it.
        if (engine::ReadFile(file, text, &error, kMaxRecordedSaveBytes))
            saves.emplace_back(name, std::move(text));
    }
    return saves;
}

bool PlaceRunSaves(const Recording& recording, const std::filesystem::path& folder, std::string* why) {
    if (recording.header.saves.empty()) return true;
    // Every name is checked before the first write, including those the recording lacks, since any
    // save already there would change the start. A refusal therefore writes nothing, while a write
    // that fails in the loop below can leave earlier files in place.
    for (const std::string_view name : kRecordedSaves) {
        std::error_code ec;
        if (std::filesystem::exists(folder / name, ec)) {
            *why = "the data folder has saved files of its own (" + std::string(name) +
                   "), which the replay starts from instead of the recording's";
            return false;
        }
    }
    for (const auto& [name, text] : recording.header.saves)
        if (!engine::WriteFileAtomic(folder / name, text, why)) return false;
    return true;
}

std::unique_ptr<RunRecorder> StartRecording(const Options& o, const SessionConfig& config, bool realTime,
                                            const std::string& gameVersion,
                                            std::vector<std::pair<std::string, std::string>> saves,
                                            GameSession& session, std::string* error) {
    RecordingHeader h;
    h.game = gameVersion;
    h.seed = config.seed;
    h.language = engine::LanguageCode(config.language);
    h.channel = config.channel;
    h.ads = config.adsMode;
    if (!realTime) h.step = config.step;
    h.screenWidth = session.engine().screen().width;
    h.screenHeight = session.engine().screen().height;
    h.date = engine::Today().Packed();
    // Unless the configuration says otherwise, a run that is not headless counts as having a
    // window; ApplyReplay hands the value back as sdkScreens.
    h.window = config.sdkScreens.value_or(!o.headless);
    h.level = config.startLevel;
    h.dealSeed = config.dealSeed;
    if (config.deliberateFault != deliberate_fault::Fault::None)
        h.deliberateFault = deliberate_fault::Name(config.deliberateFault);
    h.saves = std::move(saves);
    auto recorder = std::make_unique<RunRecorder>(h);
    // The --record file comes first: if it fails, null is returned before the data folder gets a
    // name for this run or the engine gets a frame tap.
    if (!o.record.empty() && !recorder->AddFile(o.record, error)) return nullptr;
    std::string why;
    const std::filesystem::path kept = NewRunRecording(config.dataDir, &why);
    // A crash report names them: the data folder's as the crash folder beside it finds it.
    std::vector<std::string> names;
    if (kept.empty() || !recorder->AddFile(kept, &why)) {
        // A data folder that cannot be written has been said already.
        engine::log().Info("this run is not kept among the last runs' recordings: " + why);
        feedback_box::SetRunRecording("");
    } else {
        feedback_box::SetRunRecording(kept.filename().string());
        PruneRunRecordings(config.dataDir);
        names.push_back((std::filesystem::path(kRecordingsFolder) / kept.filename()).string());
    }
    std::error_code ec;
    // Made absolute, because a relative path only means something from this process's working
    // directory.
    if (!o.record.empty()) names.push_back(std::filesystem::absolute(o.record, ec).string());
    FatalSignalRecord::NameRecordings(names);
    // The engine gets a plain pointer and the caller owns the recorder, so it must stay alive for
    // as long as it is the frame tap.
    session.engine().SetFrameTap(recorder.get());
    return recorder;
}
