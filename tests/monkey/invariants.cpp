/*
 * Checks the game's state against its rules and returns the first one broken. AfterFrame goes
 * through the heap, the wallet, the panels and the settings file in that order, and stops at the
 * first violation. The file check is prompted by a count of file writes that the constructor hooks
 * into the engine. Across a relaunch the calls come in pairs: BeforeRelaunch notes the stored
 * values and the files already set aside, and AfterRelaunch compares the new launch with them
 * before it runs the ordinary frame checks.
 */
#include "monkey/invariants.h"

#include <atomic>
#include <nlohmann/json.hpp>

#include "app/game_session.h"
#include "engine/file_io.h"
#include "engine/mesh_renderer.h"
#include "engine/settings.h"
#include "engine/world.h"
#include "puzzle/box_handle.h"
#include "puzzle/cover_rule.h"
#include "puzzle/level_keys.h"
#include "puzzle/slot_bar.h"
#include "shell/game_loder.h"
#include "shell/main_manager.h"
#include "ui/panel_main.h"
#include "ui/ui_manager.h"
#include "wallet/data_manager.h"
#include "wallet/wallet_keys.h"

namespace monkey {

namespace {

// Belongs to the process, not to one Invariants: the observer is a free function, so each object
// keeps the count it last saw in writesSeen_. It is atomic so that a write from another thread is
// counted too.
std::atomic<unsigned long long> g_writes{0};

void CountWrite() {
    g_writes.fetch_add(1, std::memory_order_relaxed);
}

// An item without a transform is named by its index and type alone.
std::string ItemName(const BoxData3D& d, std::size_t i) {
    const engine::Transform* t = d.tran.get();
    return "item " + std::to_string(i) + " (" + BoxTypeName(d.type) +
           (t ? ", " + t->gameObject()->path() : "") + ")";
}

const PanelBoxHandle* Bar() {
    const PanelMain* panel = UIManager::Instance().GetPanel<PanelMain>();
    return panel ? panel->boxHandle.get() : nullptr;
}

// The keys whose values the wallet and the level flow read back at the next launch.
const char* const kKeptKeys[] = {wallet_keys::kMyMoney, wallet_keys::kMyParameter1,
                                 wallet_keys::kMyParameter2, level_keys::kCurLevel};

// The error_code forms don't throw: a missing folder gives an empty set, and an error midway ends
// the walk with what was found so far. Only the last part of each path is matched, so "a.broken-1"
// counts wherever it lies under dir.
std::set<std::filesystem::path> KeptAside(const std::filesystem::path& dir) {
    std::set<std::filesystem::path> out;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->path().filename().string().find(".broken-") != std::string::npos) out.insert(it->path());
    return out;
}

} // namespace

Invariants::Invariants(double step) : ledger_(step) {
    engine::SetFileWriteObserver(&CountWrite);
    // Writes up to here count as seen, so the settings file is first examined after a later write.
    writesSeen_ = g_writes.load();
}

std::optional<Violation> Invariants::AfterFrame(GameSession& session) {
    if (auto v = Heap(session)) return v;
    if (auto v = Wallet(session)) return v;
    if (auto v = Panels(session)) return v;
    return SavedSettings(session);
}

std::optional<Violation> Invariants::Heap(GameSession& session) {
    MainManager& mm = MainManager::Instance();
    const BoxHandle* field = mm.BH.get();
    const std::vector<BoxData3DPtr>* heap = field ? field->m_listBox.get() : nullptr;
    // Tested on its own for a clearer message; the sum below is never negative, so the comparison
    // would fail as well.
    if (mm.BoxFaying < 0) return Broke("in-flight", "BoxFaying is " + std::to_string(mm.BoxFaying));
    // Stays 0 when there is no heap, so between levels BoxFaying has to be 0 too. A counter of 2
    // with one item flying is a break, and so is a counter that lags a frame behind the items.
    int flying = 0;
    if (heap)
        for (const BoxData3DPtr& item : *heap)
            flying += item->flying;
    if (mm.BoxFaying != flying)
        return Broke("in-flight", "BoxFaying is " + std::to_string(mm.BoxFaying) + " but " +
                                      std::to_string(flying) + " items fly to the bar" +
                                      (heap ? "" : " (no level is being played)"));
    if (heap) {
        // The plain pairwise rule over the items still in the heap. An item out of the heap
        // keeps whatever count it had: it takes no part and is counted again when it is back.
        std::vector<CoverItem> at(heap->size());
        // Every heap item keeps its slot in the list, with or without a transform, so that
        // coveredNum[i] below speaks of item i.
        for (std::size_t i = 0; i < heap->size(); ++i) {
            const BoxData3D& d = *(*heap)[i];
            if (const engine::Transform* t = d.tran.get()) {
                const glm::vec3 p = t->position();
                // Overlap is judged in the x-z plane, while the height y only decides the layer.
                at[i] = {p.x, p.z, BoxHandle::LayerOf(p.y), d.activity};
            }
        }
        // Worked out afresh from the positions each frame, so a count the game failed to update
        // shows up in the frame it goes wrong.
        const CoverResult covers = PlainCovers(at, BoxHandle::kLayers, BoxHandle::kCoverReach);
        for (std::size_t i = 0; i < heap->size(); ++i) {
            const BoxData3D& d = *(*heap)[i];
            if (!d.activity) continue;
            if (d.CoveredNum != covers.coveredNum[i])
                return Broke("covers", ItemName(d, i) + " counts " + std::to_string(d.CoveredNum) +
                                           " items on it, the rule " + std::to_string(covers.coveredNum[i]));
            // Nothing on it: the material's own colour; something on it: darker in every channel.
            const engine::MeshRenderer* r = d.render.get();
            const engine::Material* m = r ? r->drawnMaterial() : nullptr;
            if (!m) continue;
            const glm::vec4 c = m->color;
            // The two tests leave a gap on purpose for colours that fit neither: (0.5, 0.5, 1, 1)
            // is not dark, as one channel is still full, and not plain, so it breaks the rule for
            // a covered and a free item alike. Plain also demands an alpha of exactly 1.
            const bool dark = c.x < 1.0f && c.y < 1.0f && c.z < 1.0f;
            const bool plain = c == glm::vec4(1.0f);
            if (d.CoveredNum > 0 ? !dark : !plain)
                return Broke("darkening", ItemName(d, i) + " is " + (d.CoveredNum > 0 ? "covered" : "free") +
                                              " but drawn in (" + std::to_string(c.x) + ", " +
                                              std::to_string(c.y) + ", " + std::to_string(c.z) + ")");
        }
    }
    // The scene holds the map of the level being played, and no other.
    int maps = 0;
    std::string names;
    for (const auto& root : session.engine().world().roots()) {
        const std::string& n = root->name();
        // Only "Map" followed by digits alone counts: "Map12" does, while "Map", "MapRoot" and
        // "Map1b" do not.
        if (n.size() > 3 && n.starts_with("Map") &&
            n.find_first_not_of("0123456789", 3) == std::string::npos) {
            ++maps;
            names += (names.empty() ? "" : ", ") + n;
        }
    }
    // The heap decides the number wanted: one map with it, none without. This catches a map left
    // behind by an ended level as well as a second one loaded beside the first.
    if (maps != (heap ? 1 : 0))
        return Broke("maps", "the scene holds " + std::to_string(maps) + " maps (" + names + ") " +
                                 (heap ? "while a level is dealt" : "between levels"));
    // Comes last, so the ledger is fed only by frames that passed the checks above. Heap and bar
    // may both be null, which is how it hears of frames without a level.
    return ledger_.Follow(heap, Bar());
}

std::optional<Violation> Invariants::Wallet(GameSession& session) {
    const engine::Settings& s = session.engine().settings();
    // Read from the settings store, not the wallet, so it can be checked even before the wallet is
    // ready.
    const int level = s.GetInt(level_keys::kCurLevel);
    if (level < 0 || level > 2) return Broke("level", "CurLevel is " + std::to_string(level));
    const DataManager& w = DataManager::Instance();
    if (!w.GH) return std::nullopt; // the main scene has not started yet
    const std::pair<const char*, int> counters[] = {{wallet_keys::kMyMoney, w.GetGold()},
                                                    {wallet_keys::kMyParameter1, w.GetParameter1()},
                                                    {wallet_keys::kMyParameter2, w.GetParameter2()}};
    // Wallet and store have to agree by the end of the same frame. If the wallet holds 120 and the
    // store still 100 when the frame is over, the rule is broken, even if the store would catch up
    // one frame later.
    for (const auto& [key, value] : counters) {
        if (value < 0) return Broke("wallet", std::string(key) + " is " + std::to_string(value));
        if (s.GetInt(key) != value)
            return Broke("wallet", std::string("the wallet holds ") + key + " = " + std::to_string(value) +
                                       ", the settings store " + std::to_string(s.GetInt(key)));
    }
    return std::nullopt;
}

std::optional<Violation> Invariants::Panels(GameSession& session) {
    const std::vector<std::string> open = UIManager::Instance().OpenPanelNames();
    auto has = [&](const char* name) { return std::find(open.begin(), open.end(), name) != open.end(); };
    std::string list;
    for (const std::string& p : open)
        list += (list.empty() ? "" : ", ") + p;
    list = "open: " + (list.empty() ? std::string("none") : list);
    // These two lines judge nothing; they gather what the game has reached. They stand before the
    // checks so that a frame that breaks a panel rule is counted as well.
    panelsSeen_.insert(open.begin(), open.end());
    highestLevel_ = std::max(highestLevel_, session.engine().settings().GetInt(level_keys::kCurLevel));
    const bool level = has("PanelMain");

    if (level && has("PanelHall")) return Broke("panels", "the in-level panel is open in the hall; " + list);
    int results = 0;
    for (const char* r : {"PanelWin", "PanelFail", "PanelFail2", "PanelFinish"})
        results += has(r);
    if (results > 1) return Broke("panels", "more than one result panel; " + list);
    // A result belongs to the level it ends: a level left before its result panel was due
    // takes the panel along.
    if (results > 0 && !level) return Broke("panels", "a result panel without its level; " + list);
    MainManager& mm = MainManager::Instance();
    // This rule and the next run one way: Runtime or a dealt heap demands the level panel, but the
    // panel may be open without either.
    if (mm.State() == GameState::Runtime && !level)
        return Broke("panels", "the game state is Runtime with no level open; " + list);
    const BoxHandle* field = mm.BH.get();
    if (field && field->m_listBox && !level)
        return Broke("panels", "a heap is dealt with no level open; " + list);
    return std::nullopt;
}

std::optional<Violation> Invariants::SavedSettings(GameSession& session) {
    const engine::Settings& s = session.engine().settings();
    const unsigned long long writes = g_writes.load(std::memory_order_relaxed);
    // Right after a save (a file was written and nothing is left to write), the file holds
    // what the store holds.
    if (writes == writesSeen_ || s.dirty()) return std::nullopt;
    writesSeen_ = writes;
    std::string text, error;
    if (!engine::ReadFile(s.file(), text, &error)) return std::nullopt; // nothing saved yet
    // The last argument turns exceptions off. Text that doesn't parse gives a discarded value,
    // which is no object, so it ends in the same report.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return Broke("settings-file", s.file().filename().string() + " is not a JSON object");
    for (const char* key : kKeptKeys) {
        if (!s.HasKey(key)) continue;
        const auto it = j.find(key);
        // The end test must come first, as the others use the iterator. A saved 5.0 fails for not
        // being an integer, and reading as long long keeps a number too big for int from being cut
        // down to one that happens to match.
        if (it == j.end() || !it->is_number_integer() || it->get<long long>() != s.GetInt(key))
            return Broke("settings-file", std::string("the saved ") + key + " is " +
                                              (it == j.end() ? "absent" : it->dump()) + ", the store holds " +
                                              std::to_string(s.GetInt(key)));
    }
    return std::nullopt;
}

void Invariants::BeforeRelaunch(GameSession& session) {
    const engine::Settings& s = session.engine().settings();
    // Without this, a key the store no longer has would keep its value from the relaunch before.
    kept_.clear();
    for (const char* key : kKeptKeys)
        if (s.HasKey(key)) kept_[key] = s.GetInt(key);
    // Files set aside earlier are noted so that AfterRelaunch blames the relaunch only for new
    // ones.
    broken_ = KeptAside(session.engine().config().dataDir);
}

std::optional<Violation> Invariants::AfterRelaunch(GameSession& session) {
    // What was followed in the ended launch must not be compared with the new one.
    ledger_.Forget();
    // Writes made during the relaunch count as seen, so the file check in the closing AfterFrame
    // waits for a later write.
    writesSeen_ = g_writes.load();
    if (session.engine().sceneName() != GameLoder::kMainScene)
        return Broke("relaunch", "the main scene did not come in after the relaunch");
    for (const std::filesystem::path& p : KeptAside(session.engine().config().dataDir))
        if (!broken_.count(p))
            return Broke("saved-files",
                         "the relaunch kept " + p.filename().string() + " aside: a saved file did not load");
    const engine::Settings& s = session.engine().settings();
    // A missing key is a loss even if its value was 0, which is why HasKey is asked before the
    // values are compared. Keys that first appear in the new launch are not looked at.
    for (const auto& [key, value] : kept_)
        if (!s.HasKey(key) || s.GetInt(key) != value)
            return Broke("relaunch",
                         key + " was " + std::to_string(value) + " when the game ended and is " +
                             (s.HasKey(key) ? std::to_string(s.GetInt(key)) : std::string("absent")) +
                             " after the relaunch");
    // The fresh launch has to satisfy the frame rules too, before any action reaches it.
    return AfterFrame(session);
}

} // namespace monkey
