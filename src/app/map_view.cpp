/*
 * Puts a single map's heap on screen and works out beforehand whether that map can be shown. The
 * program asks MapViewProblem before anything loads; after the session has booted, RequestMapView
 * adds an object whose component calls ShowMapView from its Start. Map numbers count from 1 and
 * level rows from 0, so map 3 is dealt from row 2.
 */
#include "app/map_view.h"

#include <algorithm>
#include <charconv>

#include "engine/behaviour.h"
#include "engine/engine.h"
#include "puzzle/common_handle.h"
#include "shell/main_manager.h"
#include "shell/main_mono.h"
#include "shell/tools_manager.h"

// The row, the main scene and the map object are checked before the canvas is hidden, so a failure
// leaves the panels as they were.
bool ShowMapView(int map) {
    const int level = map - 1;
    if (level < 0 || level >= static_cast<int>(CommonHandle::LevelData.size())) {
        engine::log().Error("there is no level row for map " + std::to_string(map));
        return false;
    }
    MainManager& mm = MainManager::Instance();
    if (!mm.Com) {
        engine::log().Error("the map view needs the main scene, and it has not started");
        return false;
    }
    ToolsManager& tm = ToolsManager::Instance();
    engine::SceneObject* obj = tm.ResourcesLoad("Map/Map" + std::to_string(map));
    if (!obj) {
        engine::log().Error("map Map/Map" + std::to_string(map) + " is missing");
        return false;
    }
    if (mm.Com->m_tranCanvas) mm.Com->m_tranCanvas->gameObject()->SetActive(false);
    tm.SetMandatoryCamera(glm::vec3(0.0f, 100.0f, 0.0f));
    mm.SetMap(obj->transform(), level);
    return true;
}

namespace {

// Starts after the scene root, which started first, so the game's singletons exist.
class MapViewer : public engine::ComponentOf<MapViewer, engine::Behaviour> {
public:
    const char* kind() const override { return "MapViewer"; }
    int map = 0;
    void Start() override {
        if (!ShowMapView(map)) engine::engine().Quit();
    }
};

} // namespace

void RequestMapView(int map) {
    // The number is assigned after AddComponent returns, so Start must run later than that: with
    // map still 0 the level would be -1 and the view refused.
    engine::world().CreateObject("MapView")->AddComponent<MapViewer>()->map = map;
}

// A folder that is missing or cannot be opened sets ec, which gives an empty list instead of an
// exception.
std::vector<int> MapNumbers(const std::filesystem::path& assetDir) {
    std::vector<int> maps;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(assetDir / "Map", ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& f = it->path();
        const std::string stem = f.stem().string();
        if (f.extension() != ".json" || !stem.starts_with("Map") || stem.size() == 3) continue;
        int n = 0;
        const char* first = stem.data() + 3;
        const char* last = stem.data() + stem.size();
        // Only "Map" and a plain number: "Map02" would not be found as map 2.
        if (*first == '0') continue;
        const auto [at, err] = std::from_chars(first, last, n);
        // "Map12" gives 12, while "Map1b" stops at the b and is dropped. An error left in ec here
        // does not end the loop, since increment resets it before the condition is tested.
        if (err == std::errc() && at == last && n > 0 && it->is_regular_file(ec)) maps.push_back(n);
    }
    std::sort(maps.begin(), maps.end());
    return maps;
}

std::string MapViewProblem(int map, const std::filesystem::path& assetDir) {
    const std::vector<int> maps = MapNumbers(assetDir);
    if (std::find(maps.begin(), maps.end(), map) == maps.end()) {
        if (maps.empty())
            return "map " + std::to_string(map) + " does not exist (there are no maps in " +
                   (assetDir / "Map").string() + ")";
        std::string list;
        for (int m : maps)
            list += (list.empty() ? "" : ", ") + std::to_string(m);
        return "map " + std::to_string(map) + " does not exist (maps: " + list + ")";
    }
    // With 78 rows, map 78 uses row 77 and passes, and map 79 is refused.
    if (map - 1 >= static_cast<int>(CommonHandle::LevelData.size()))
        return "map " + std::to_string(map) + " has no level to deal its kinds from (levels go up to " +
               std::to_string(CommonHandle::LevelData.size() - 1) + ")";
    return {};
}
