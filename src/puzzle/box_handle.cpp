/*
 * Runs the heap of items for one level. SetMap builds the records from the map's scene objects,
 * deals their kinds and works out which item covers which; RemoveMap drops them. A tap goes from
 * ClickBox to ComfirmBox_, which gets a slot from the bar, uncovers the items below and starts the
 * flight; on landing the item is handed to UIManager. Records stay in m_listBox for the whole
 * level, and activity tells which items still lie in the heap. MainManager's BoxFaying counts the
 * flights, and CheckWin waits until it is zero.
 */
#include "puzzle/box_handle.h"

#include <optional>

#include "engine/engine.h"
#include "engine/mesh_renderer.h"
#include "puzzle/common_handle.h"
#include "puzzle/cover_rule.h"
#include "shell/game_options.h"
#include "shell/main_manager.h"
#include "shell/tools_manager.h"
#include "ui/ui_manager.h"

namespace {
const glm::vec4 kUncovered(1.0f, 1.0f, 1.0f, 1.0f);
const glm::vec4 kCovered(0.3f, 0.3f, 0.3f, 1.0f);
} // namespace

void BoxHandle::AddEvent_() {
    MainManager::Instance().RegisterUpdate(engine::Callback::Of<&BoxHandle::Update_>(this));
}

// Runs down the lock that ClickBox sets; without it the first tap would block the ones after it.
void BoxHandle::Update_() {
    if (!engine::TimeUp(m_waitTime)) m_waitTime -= engine::time().deltaTimeAsDouble;
}

int BoxHandle::LayerOf(float y) {
    return heap_rule::LayerOf(y);
}

// Takes usable children of "Box" in child order until the level's count is reached and hides the
// others. The level must be an index into LevelData, as at() throws otherwise. Kinds are dealt
// before the covers are counted, because the tint is set on the material that the deal assigns.
void BoxHandle::SetMap(engine::Transform* tran, int level) {
    m_dic = std::make_unique<std::unordered_map<engine::Ref<engine::Transform>, BoxData3DPtr>>();
    m_listBox = std::make_unique<std::vector<BoxData3DPtr>>();
    engine::Transform* group = tran ? tran->Find("Box") : nullptr;
    m_tranGroup = group;
    if (!group) return;
    engine::log().Info("子级长度:" + std::to_string(group->childCount()));

    // Three items per group, so a level of 12 groups needs 36 items.
    const int n = CommonHandle::LevelData.at(static_cast<std::size_t>(level))[CommonHandle::kGroups] * 3;
    std::vector<float> heights;
    for (int i = 0; i < group->childCount(); ++i)
        heights.push_back(group->GetChild(i)->position().y);
    // The loop below walks the children and this list in step, so the indices must come in
    // ascending order.
    const std::vector<std::size_t> picked = heap_rule::PickItems(heights, static_cast<std::size_t>(n));
    std::size_t taken = 0;
    for (int i = 0; i < group->childCount(); ++i) {
        engine::Transform* child = group->GetChild(i);
        if (taken >= picked.size() || picked[taken] != static_cast<std::size_t>(i)) {
            // An item with no height layer could never be covered or cover; the map is at fault.
            if (taken < static_cast<std::size_t>(n) && LayerOf(child->position().y) < 0)
                engine::log().Error("map item " + child->gameObject()->path() + " lies at height " +
                                    std::to_string(child->position().y) +
                                    ", outside 0 to under 20; it is left out of the heap");
            child->gameObject()->SetActive(false);
            continue;
        }
        auto data = std::make_shared<BoxData3D>();
        data->index = i;
        data->tran = child;
        // A missing mesh leaves render null; the item still plays its part, and the code that
        // paints or swaps materials checks for it.
        engine::Transform* mesh = child->Find("box:box_0");
        data->render = mesh ? mesh->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
        data->OriginPos = child->position();
        data->activity = true;
        data->CoveredNum = 0;
        m_dic->emplace(engine::Ref<engine::Transform>(child), data);
        m_listBox->push_back(data);
        ++taken;
    }
    if (taken < static_cast<std::size_t>(n))
        engine::log().Warning("the map has " + std::to_string(taken) + " usable items, the level needs " +
                              std::to_string(n));
    if (!m_listBox->empty()) CountType_(level);
    LevelCount_();
    m_isRuning = true;
    MainManager::Instance().SetState(GameState::Runtime);
}

void BoxHandle::RemoveMap() {
    // A flight cut short by the level's end never lands; it must not keep the skills locked.
    if (m_listBox)
        for (const BoxData3DPtr& item : *m_listBox)
            if (item->flying) {
                item->flying = false;
                --MainManager::Instance().BoxFaying;
            }
    // Null pointers stand for "no map": ClickBox, FindBox, BoxDisrupt and LevelCount_ test them
    // and then leave the heap alone, which also covers a return flight that ends after the map is
    // gone.
    m_dic.reset();
    m_listBox.reset();
    m_levelData.reset();
    m_isRuning = false;
}

void BoxHandle::ClickBox(engine::Transform* tran) {
    if (!engine::TimeUp(m_waitTime) || MainManager::Instance().State() == GameState::Stop || !m_isRuning)
        return;
    // The lock starts before the item is looked up, so a tap on a covered item or on something
    // outside the heap uses it up too.
    m_waitTime = kTapLock;
    // The tapped transform is a child of the item, such as its mesh, while m_dic is keyed by the
    // item itself.
    engine::Transform* item = tran ? tran->parent() : nullptr;
    if (!item || !m_dic) return;
    auto it = m_dic->find(engine::Ref<engine::Transform>(item));
    if (it == m_dic->end()) return;
    const BoxData3DPtr& data = it->second;
    if (data->CoveredNum <= 0 && data->activity) ComfirmBox_(data);
}

// Shared by taps and the find skill; it does not check covers or the tap lock, so callers must
// choose the item. When the bar gives no slot, nothing has changed yet and the item stays in the
// heap. Activity goes off before the flight starts, so the same item cannot be taken twice.
void BoxHandle::ComfirmBox_(const BoxData3DPtr& data) {
    std::optional<BoxMoveData> slot = UIManager::Instance().Get3DPos(data);
    if (!slot) return;
    data->UIPos = slot->UIPos;
    data->UIIndex = slot->UIIndex;
    data->activity = false;
    PickUpHandle_(*data);
    MainManager& mm = MainManager::Instance();
    ++mm.BoxFaying;
    data->flying = true;
    engine::Transform* t = data->tran.get();
    // Only x and z come from the slot; the item keeps its own height during the flight.
    const glm::vec3 to(data->UIPos.x, t ? t->position().y : 0.0f, data->UIPos.z);
    engine::engine().tweens().Move(t, to, kFlightSeconds).OnComplete(engine::Callback::Bound(t, [data] {
        // Lowered before AddBox, so that a win check made from there no longer counts this item as
        // in flight.
        --MainManager::Instance().BoxFaying;
        data->flying = false;
        if (engine::Transform* tr = data->tran.get()) tr->gameObject()->SetActive(false);
        UIManager::Instance().AddBox(data);
    }));
    ToolsManager::Instance().PlayAudio(2, false, 1);
}

// Cover lists the items underneath this one. An item under two others goes from 2 to 1 and stays
// dark, and brightens when the second is taken and its count reaches 0.
void BoxHandle::PickUpHandle_(const BoxData3D& data) {
    if (!data.Cover) return;
    for (const BoxData3DPtr& below : *data.Cover) {
        --below->CoveredNum;
        SetBlack_(*below);
    }
}

void BoxHandle::CheckWin() {
    // An item still on its way to the bar is not taken yet: its landing checks again, so the
    // last triple breaks before the win, never in a bar already emptied for the next level.
    if (MainManager::Instance().BoxFaying != 0) return;
    if (m_listBox)
        for (const BoxData3DPtr& item : *m_listBox)
            if (item->activity) return;
    m_isRuning = false;
    // The bar is reset and the win reported only from the Runtime state, so a check that comes in
    // another state just stops the taps.
    if (MainManager::Instance().State() == GameState::Runtime) {
        UIManager::Instance().PanelMainBoxReset();
        MainManager::Instance().WinHandle();
    }
}

// Flies an item from pos back to its place in the heap. It becomes active only on arrival, because
// LevelCount_ derives layer and covers from the current position, which would be wrong halfway;
// until then ClickBox refuses it.
void BoxHandle::BoxReturn3D(const BoxData3DPtr& data, const glm::vec3& pos) {
    engine::Transform* t = data->tran.get();
    if (!t) return;
    t->SetPosition(pos);
    t->gameObject()->SetActive(true);
    engine::engine()
        .tweens()
        .Move(t, data->OriginPos, kReturnSeconds)
        .OnComplete(engine::Callback::Bound(t, [this, data] {
            data->activity = true;
            LevelCount_();
        }));
}

// Shuffles kinds and materials among the active items while positions and covers stay as they are.
// With fewer than one active item the loop does nothing.
void BoxHandle::BoxDisrupt() {
    if (!m_listBox) return;
    std::vector<BoxData3DPtr> active;
    for (const BoxData3DPtr& item : *m_listBox)
        if (item->activity) active.push_back(item);
    const int c = static_cast<int>(active.size());
    for (int i = 0; i < c; ++i) {
        // The last position is never drawn as a partner.
        const int partner = engine::random().Range(0, c - 1);
        // With 5 active items the partners are 0 to 3; item 4 still gets swapped when its own turn
        // comes. An item may also draw itself, which changes nothing.
        Exchange_(*active[static_cast<std::size_t>(i)], *active[static_cast<std::size_t>(partner)]);
    }
    // The tint is part of the material and moved along with it, so a dark one may now sit on an
    // uncovered item; this sets each tint again from the item's own count.
    CountBlack_();
    ToolsManager::Instance().PlayAudio(4, false, 1);
}

void BoxHandle::Exchange_(BoxData3D& a, BoxData3D& b) {
    std::swap(a.type, b.type);
    engine::MeshRenderer* ra = a.render.get();
    engine::MeshRenderer* rb = b.render.get();
    if (!ra || !rb) return;
    std::shared_ptr<engine::Material> ma = ra->material();
    std::shared_ptr<engine::Material> mb = rb->material();
    ra->SetMaterial(std::move(mb));
    rb->SetMaterial(std::move(ma));
}

// Takes items of the box's kind out of the heap. Both lists are filled in step, so an index from
// FindItems names the same item in each, and the choice is made on this snapshot before the first
// ComfirmBox_ changes any activity.
void BoxHandle::FindBox(const BoxData3DPtr& box, int index) {
    if (m_levelData) {
        // The items layer by layer, in list order within each.
        std::vector<heap_rule::SkillItem> heap;
        std::vector<BoxData3DPtr> items;
        for (int layer = 0; layer < kLayers; ++layer)
            for (const BoxData3DPtr& item : (*m_levelData)[static_cast<std::size_t>(layer)]) {
                heap.push_back({item->type, layer, item->activity});
                items.push_back(item);
            }
        for (int i : heap_rule::FindItems(heap, box->type, index))
            ComfirmBox_(items[static_cast<std::size_t>(i)]);
    }
    ToolsManager::Instance().PlayAudio(9, false, 1);
}

// Removes items on the spot, with no flight and no bar slot. PickUpHandle_ is not called for them,
// so LevelCount_ must rebuild the covers afterwards, and CheckWin is called here because no
// landing will do it.
void BoxHandle::ClearBox(std::vector<BoxType> list) {
    if (!list.empty() && m_listBox && !m_listBox->empty()) {
        // A clear takes items whatever their layer.
        std::vector<heap_rule::SkillItem> heap;
        heap.reserve(m_listBox->size());
        // Every item is entered, inactive ones too, so that positions in heap match those in
        // m_listBox.
        for (const BoxData3DPtr& item : *m_listBox)
            heap.push_back({.kind = item->type, .active = item->activity});
        for (int i : heap_rule::ClearItems(heap, std::move(list))) {
            BoxData3D& item = *(*m_listBox)[static_cast<std::size_t>(i)];
            item.activity = false;
            if (engine::Transform* t = item.tran.get()) t->gameObject()->SetActive(false);
        }
        ToolsManager::Instance().PlayAudio(3, false, 1);
    }
    if (m_listBox) LevelCount_();
    CheckWin();
}

void BoxHandle::CountType_(int level) {
    const auto& row = CommonHandle::LevelData.at(static_cast<std::size_t>(level));
    // With a deal seed set, a generator of its own makes the same level deal the same kinds again;
    // otherwise the shared one is used.
    engine::Random fixed;
    if (GameOptions::dealSeed) fixed.Seed(*GameOptions::dealSeed);
    const std::vector<BoxType> kinds =
        heap_rule::DealKinds(row[CommonHandle::kGroups], row[CommonHandle::kKinds], m_listBox->size(),
                             GameOptions::dealSeed ? fixed : engine::random());
    // Kinds go to the items by list position, so the deal must not be longer than m_listBox.
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        BoxData3D& item = *(*m_listBox)[i];
        item.type = kinds[i];
        if (engine::MeshRenderer* r = item.render.get())
            r->SetMaterial(engine::resources().Load<engine::Material>("Materials/" + BoxTypeName(item.type)));
    }
}

// The order matters: LevelHandle_ adds to the counts and appends to the cover lists, so without
// ClearCover_ first an item under two others would read 4 after a second run. The tint comes last
// because it reads the finished counts.
void BoxHandle::LevelCount_() {
    if (!m_listBox) return;
    ClearCover_();
    LevelHandle_();
    CountBlack_();
}

void BoxHandle::ClearCover_() {
    for (const BoxData3DPtr& item : *m_listBox) {
        if (!item->activity) continue;
        item->CoveredNum = 0;
        item->Cover.reset();
    }
}

void BoxHandle::LevelHandle_() {
    m_levelData = std::make_unique<std::array<std::vector<BoxData3DPtr>, kLayers>>();
    auto& layers = *m_levelData;
    const std::vector<BoxData3DPtr>& list = *m_listBox;
    // Items without a scene object or a layer keep the default: they take no part.
    std::vector<CoverItem> at(list.size());
    for (std::size_t n = 0; n < list.size(); ++n) {
        const BoxData3DPtr& item = list[n];
        engine::Transform* t = item->tran.get();
        if (!t) continue;
        const glm::vec3 p = t->position();
        const int layer = LayerOf(p.y);
        if (layer < 0) {
            engine::log().Warning("item " + t->gameObject()->path() +
                                  " lies outside the heap's height range and covers nothing");
            continue;
        }
        // Inactive items are listed by layer as well, which is why FindBox passes their activity
        // along.
        layers[static_cast<std::size_t>(layer)].push_back(item);
        at[n] = {p.x, p.z, layer, item->activity};
    }
    // Only active items take part, so the inactive ones keep their covers and counts.
    const CoverResult covers = IndexedCovers(at, kLayers, kCoverReach);
    // The entries of at stand in the same order as list, so the indices in the result can be used
    // on list directly.
    for (std::size_t n = 0; n < list.size(); ++n) {
        const std::vector<int>& below = covers.cover[n];
        if (!below.empty()) {
            auto& cover = list[n]->Cover;
            if (!cover) cover = std::make_unique<std::vector<BoxData3DPtr>>();
            cover->reserve(cover->size() + below.size());
            for (int d : below)
                cover->push_back(list[static_cast<std::size_t>(d)]);
        }
        list[n]->CoveredNum += covers.coveredNum[n];
    }
}

void BoxHandle::CountBlack_() {
    for (const BoxData3DPtr& item : *m_listBox)
        SetBlack_(*item);
}

// Uses the same test as ClickBox, a count of 0 or less, so that an item looks bright exactly when
// no cover stops a tap.
void BoxHandle::SetBlack_(const BoxData3D& data) {
    if (engine::MeshRenderer* r = data.render.get())
        r->material()->SetColor("_Color", data.CoveredNum <= 0 ? kUncovered : kCovered);
}
