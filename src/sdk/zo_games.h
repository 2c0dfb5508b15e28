#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "sdk/boundary/zogame_abi.h"
#include "sdk/sdk_binding.h"
#include "sdk/zo_utils.h"

struct ZoGames_c {
    static inline constinit const NativeEntry<decltype(&::Zogame_Games_getPrjectId)> Zogame_Games_getPrjectId{
        ZoUtils::ZOGAME_LIB, "Zogame_Games_getPrjectId"};
    static inline constinit const NativeEntry<decltype(&::Zogame_Games_openExitGame)>
        Zogame_Games_openExitGame{ZoUtils::ZOGAME_LIB, "Zogame_Games_openExitGame"};
};

// The game's project and the exit dialog.
class ZoGames {
public:
    using OpenExitGameCallback = std::function<void(bool isConfirmExit)>;

    // The project id; empty when the SDK has none.
    static std::string getPrjectId();
    // Shows the exit dialog. Only the callback of the latest call answers, once.
    static void openExitGame(OpenExitGameCallback openExitGameCallback);

private:
    static void OnOpenExitGame(std::int32_t isConfirmExit);
};
