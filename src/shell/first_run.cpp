#include "shell/first_run.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "puzzle/audio_handle.h"
#include "puzzle/level_keys.h"
#include "wallet/wallet_keys.h"

bool NeedsFirstRunDefaults() {
    engine::Settings& s = engine::settings();
    switch (s.KindOf(wallet_keys::kMyBest)) {
    case engine::Settings::Kind::Absent:
        return true;
    case engine::Settings::Kind::Int:
        return s.GetInt(wallet_keys::kMyBest) <= 0;
    default:
        break;
    }
    // A hand-edited best ("3", 2.5) says nothing of a first run: writing the defaults would
    // wipe the player's progress. Keep the file as it is for whoever can mend it.
    std::string error;
    const std::filesystem::path aside = s.KeepCopyAside(&error);
    engine::log().Warning(std::string("settings key \"") + wallet_keys::kMyBest +
                          "\" is not a whole number; no first-run defaults written, " +
                          (aside.empty() ? "and the settings file could not be kept: " + error
                                         : "settings file kept as " + aside.string()));
    return false;
}

void WriteFirstRunDefaults() {
    engine::Settings& s = engine::settings();
    s.SetInt(level_keys::kCurLevel, 0);
    s.SetInt(wallet_keys::kMyBest, 1);
    s.SetInt(wallet_keys::kMyMoney, 0);
    s.SetInt(wallet_keys::kMyParameter1, 0);
    s.SetInt(wallet_keys::kMyParameter2, 0);
    s.SetString(AudioHandle::kMusicKey, "true");
    s.SetString(AudioHandle::kSoundKey, "true");
}
