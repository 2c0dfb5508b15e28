// A session boots only with both of its scenes: the loading scene would wait for ever on a main
// scene that is not there.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/game_session.h"
#include "engine/log.h"
#include "shell/game_loder.h"
#include "support/temp_dir.h"

TEST(SessionBoot, RefusesAnAssetFolderThatLacksEitherScene) {
    const std::filesystem::path scenes = std::filesystem::path(GAME_ASSETS) / "Scene";
    for (const std::string missing : {kLoadingScene, GameLoder::kMainScene}) {
        testing_support::TempDir data, assets;
        std::filesystem::create_directories(assets.path() / "Scene");
        for (const std::string kept : {kLoadingScene, GameLoder::kMainScene})
            if (kept != missing)
                std::filesystem::copy_file(scenes / (kept + ".json"),
                                           assets.path() / "Scene" / (kept + ".json"));
        engine::log().Clear();
        SessionConfig c;
        c.dataDir = data.path();
        c.assetDir = assets.path();
        GameSession session(c);
        EXPECT_FALSE(session.booted()) << missing;
    }
}
