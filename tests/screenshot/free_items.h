#pragma once

// Where a map view's free items show on the screen: the same game run headless with the same
// seed deals the same kinds, and its camera projects them.
#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <vector>

#include "app/game_session.h"
#include "app/map_view.h"
#include "engine/camera.h"
#include "puzzle/box_handle.h"
#include "sdk/native_library.h"
#include "shell/game_loder.h"
#include "shell/main_manager.h"

namespace screenshot {

struct Item {
    glm::vec2 screen; // pixels, origin at the bottom left
    BoxType kind;
    int letter() const { return static_cast<int>(kind) % 6; }
};

inline std::vector<Item> FreeItems(const std::filesystem::path& exe, const std::filesystem::path& assets,
                                   const std::filesystem::path& data, int map, std::uint64_t seed, int w,
                                   int h) {
    std::vector<Item> out;
    // The same start as the game's, device SDK included, so the random source deals the same.
    NativeLibrary::SetFolder(std::filesystem::absolute(exe).parent_path());
    SessionConfig c;
    c.deviceSdk = true;
    c.startScene = GameLoder::kMainScene; // as --view-map starts
    c.dataDir = data;
    c.assetDir = assets;
    c.seed = seed;
    c.screenWidth = w;
    c.screenHeight = h;
    {
        GameSession session(c);
        RequestMapView(map);
        session.Step(2);
        engine::Camera* cam = engine::Camera::main();
        const BoxHandle& heap = *MainManager::Instance().BH;
        if (cam && heap.m_listBox)
            for (const auto& d : *heap.m_listBox)
                if (d->CoveredNum <= 0)
                    out.push_back(Item{glm::vec2(cam->WorldToScreenPoint(d->tran->position())), d->type});
    }
    return out;
}

} // namespace screenshot
