#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "shell/singleton.h"

// Const: the fixed values that start-up and the advert calls read.
class Const : public Singleton<Const> {
public:
    // Where the in-layout advert position is in AdList.
    static constexpr std::size_t kExpress = 3;

    Const();

    // The ranking mode that the device SDK's maker issued for this game; set when the game is
    // built (TRIPLEHEAP_RANK_MODE_ID), not written here.
    std::string modeId;
    // The advert position names: 0 banner, 1 interstitial, 2 rewarded video, 3 in-layout.
    std::vector<std::string> AdList;
};
