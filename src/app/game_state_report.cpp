/*
 * Gathers the state of a running game into one JSON object and can condense that into a short
 * hash. It only reads, from the main manager, the main panel, the wallet and the engine. Missing
 * parts become null, empty, 0 or -1 instead of dropping their keys, so the shape stays the same
 * between levels. The hash covers the report's whole text, so adding, renaming or reformatting a
 * field changes every digest, and main would then report that older recordings ended in another
 * state.
 */
#include "app/game_state_report.h"

#include <cstdio>
#include <unordered_map>

#include "app/scene_path.h"
#include "engine/engine.h"
#include "engine/ui/event_system.h"
#include "puzzle/box_handle.h"
#include "puzzle/box_type.h"
#include "puzzle/keyboard_handle.h"
#include "puzzle/level_keys.h"
#include "puzzle/slot_bar.h"
#include "shell/main_manager.h"
#include "ui/panel_main.h"
#include "ui/ui_manager.h"
#include "wallet/data_manager.h"

namespace {

nlohmann::json Vec(const glm::vec3& v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

// Keeps the list's order and gives an entry even to an item whose transform is gone, so indexes
// match places in m_listBox.
nlohmann::json Heap(const engine::World& world, const BoxHandle* field) {
    nlohmann::json heap = nlohmann::json::array();
    if (!field || !field->m_listBox) return heap; // between levels
    ScenePaths paths(world);
    // The items share a few parents: each parent's place in the world is worked out once.
    std::unordered_map<const engine::Transform*, glm::mat4> parents;
    // The cached matrices hold only while nothing moves, which is true within this one call. An
    // item without a parent is already in world coordinates.
    auto position = [&parents](const engine::Transform& t) {
        const engine::Transform* p = t.parent();
        if (!p) return t.localPosition();
        auto it = parents.find(p);
        if (it == parents.end()) it = parents.emplace(p, p->localToWorld()).first;
        // The 1 in w makes the parent's translation count: a parent moved by (0, 2, 0) puts a
        // local (1, 0, 0) at (1, 2, 0).
        return glm::vec3(it->second * glm::vec4(t.localPosition(), 1.0f));
    };
    for (const BoxData3DPtr& item : *field->m_listBox) {
        const engine::Transform* t = item->tran.get();
        const glm::vec3 at = t ? position(*t) : glm::vec3();
        nlohmann::json j;
        j["path"] = t ? nlohmann::json(paths.Of(*t->gameObject())) : nlohmann::json();
        // Read before the item is pushed, so the first one gets 0.
        j["index"] = heap.size();
        j["kind"] = BoxTypeName(item->type);
        j["layer"] = t ? BoxHandle::LayerOf(at.y) : -1;
        j["covered"] = item->CoveredNum;
        j["active"] = t && t->gameObject()->activeInHierarchy();
        j["flying"] = item->flying;
        j["pos"] = t ? Vec(at) : nlohmann::json();
        heap.push_back(std::move(j));
    }
    return heap;
}

} // namespace

nlohmann::json GameStateReport(engine::Engine& eng) {
    MainManager& mm = MainManager::Instance();
    const BoxHandle* field = mm.BH.get(); // absent only if the main scene never started
    const PanelMain* panel = UIManager::Instance().GetPanel<PanelMain>();
    const PanelBoxHandle* bar = panel ? panel->boxHandle.get() : nullptr;

    nlohmann::json slots = nlohmann::json::array();
    if (bar)
        for (const BoxData& slot : bar->m_listBox)
            slots.push_back(BoxTypeName(slot.type));

    const DataManager& wallet = DataManager::Instance();
    nlohmann::json j;
    j["frame"] = eng.time().frameCount;
    j["time"] = eng.time().time;
    j["gameState"] = mm.State() == GameState::Runtime ? "Runtime" : "Stop";
    j["curLevel"] = eng.settings().GetInt(level_keys::kCurLevel);
    j["flying"] = mm.BoxFaying;
    // A wait that is over reads as 0, not as its old value, so two runs do not differ by a lock
    // that no longer matters.
    j["tapLock"] = !field || engine::TimeUp(field->m_waitTime) ? 0.0 : field->m_waitTime;
    j["heap"] = Heap(eng.world(), field);
    j["bar"] = std::move(slots);
    j["meter"] = bar ? bar->m_ClearProgress : 0.0f;
    j["wallet"] = {{"MyMoney", wallet.GetGold()},
                   {"MyParameter1", wallet.GetParameter1()},
                   {"MyParameter2", wallet.GetParameter2()}};
    j["panels"] = UIManager::Instance().OpenPanelNames();
    // What the keyboard is on: the heap's cursor while it shows, and the UI's focus.
    const BoxData3DPtr cursor = mm.Kbh ? mm.Kbh->CursorItem() : nullptr;
    const engine::Transform* at = cursor ? cursor->tran.get() : nullptr;
    j["cursor"] = at ? nlohmann::json(ScenePath(eng.world(), *at->gameObject())) : nlohmann::json();
    const engine::SceneObject* focus = eng.eventSystem().keyboardFocus();
    j["focus"] = focus ? nlohmann::json(ScenePath(eng.world(), *focus)) : nlohmann::json();
    return j;
}

// Frame count and time are in the report, so the same board reached one frame later has another
// digest. Invalid UTF-8 in the text is replaced, where the default handler would throw.
std::string StateDigest(engine::Engine& eng) {
    const std::string text =
        GameStateReport(eng).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : text) {
        // Without the cast, a byte of 0x80 or more could be a negative char, whose sign extension
        // would flip the upper bits of h too.
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    // Sixteen digits, padded with zeros, and the terminator.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}
