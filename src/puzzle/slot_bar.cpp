/*
 * Keeps the seven-slot bar: the kind in each slot, the pictures that show them, the triples that
 * break and the meter on the clear button. Decisions about kinds go through bar_rule: a method
 * copies the kinds out with Kinds_, lets a rule work on the copy, writes it back with SetKinds_
 * and redraws. An item passes through twice, first Get3DPos, which reserves a slot as it leaves
 * the heap, then AddBox when its flight ends. Init must come first, since it builds the slots and
 * their world positions; RemoveAtAll stops the per-frame step that Init registers.
 */
#include "puzzle/slot_bar.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/ui/animator.h"
#include "engine/ui/image.h"
#include "sdk/zo_game.h"
#include "shell/deliberate_fault.h"
#include "shell/main_manager.h"
#include "shell/tools_manager.h"
#include "wallet/data_manager.h"

namespace {

constexpr float kSlideIn = 0.1f;   // a landed picture settles into its slot
constexpr float kSlideLeft = 0.3f; // pictures close up after a triple breaks
// Longer than kSlideLeft, so the win check comes after the pictures have closed up.
constexpr float kWinCheckAfter = 0.35f;
// Eight triples fill the meter if it has no time to drain between them: 8 * 2 = 16.
constexpr float kMeterPerTriple = 2.0f;
constexpr float kMeterFull = 16.0f;
constexpr float kMeterFill = 0.0625f;  // 1 / kMeterFull
constexpr float kMeterQuiet = 2.0f;    // seconds before the meter drains
constexpr float kEffectHeight = 30.0f; // above every item; the camera looks straight down
constexpr float kEffectSeconds = 1.0f;

const char* BreakEffect(BoxType t) {
    static const char* const kByLetter[] = {"posui-lv",   "posui-lan", "posui-huang",
                                            "posui-hong", "posui-zi",  "posui-bai"};
    // The remainder of a negative value is negative or zero in C++, so the lower bound check below
    // guards the array.
    const int letter = static_cast<int>(t) % 6;
    return letter >= 0 && letter < 6 ? kByLetter[letter] : "posui-hong";
}

// Depth first, the object itself before its children, so of several objects with one name the
// first on that path wins.
engine::SceneObject* FindInTree(engine::SceneObject* o, std::string_view name) {
    if (o->name() == name) return o;
    for (int i = 0; i < o->childCount(); ++i)
        if (engine::SceneObject* hit = FindInTree(o->child(i), name)) return hit;
    return nullptr;
}

engine::SceneObject* FindInScene(std::string_view name) {
    for (const auto& root : engine::world().roots())
        if (engine::SceneObject* hit = FindInTree(root.get(), name)) return hit;
    return nullptr;
}

} // namespace

PanelBoxHandle::PanelBoxHandle() = default;
PanelBoxHandle::~PanelBoxHandle() = default;

void PanelBoxHandle::Init(engine::Transform* tran) {
    if (!tran) return;
    if (engine::Transform* t = tran->Find("BtnClear/Progress"))
        m_imgProgress = t->gameObject()->GetComponent<engine::Image>();
    if (engine::Transform* t = tran->Find("BtnClear"))
        m_animBtnClear = t->gameObject()->GetComponent<engine::Animator>();
    if (engine::Animator* anim = m_animBtnClear.get()) anim->SetEnabled(false);
    m_listReturn = std::make_unique<std::vector<BoxData3DPtr>>();
    m_dicPic = std::make_unique<std::map<BoxType, std::shared_ptr<engine::Texture>>>();

    // Without this a second Init would append seven more slots, and Get3DPos refuses a bar whose
    // size is not kSlots.
    m_listBox.clear();
    const float w = static_cast<float>(engine::screen().width);
    engine::Camera* cam = engine::Camera::main();
    for (int i = 0; i < kSlots; ++i) {
        BoxData slot;
        engine::Transform* anchor = tran->Find("Box/Pos" + std::to_string(i));
        engine::Transform* pic = tran->Find("BoxPic/Pic" + std::to_string(i));
        slot.target = anchor;
        slot.raw = pic ? pic->gameObject()->GetComponent<engine::Image>() : nullptr;
        if (pic) ToolsManager::Instance().SwitchObj(pic->gameObject(), false);
        if (anchor && cam) {
            // The layout is made for a 1080-wide screen whose bar is centred at the bottom.
            const glm::vec3 local = anchor->localPosition();
            // Both axes scale by the width. On a 2160-wide screen an anchor at local x 270 lands
            // at 270 * 2 + 1080 = 1620 pixels.
            const glm::vec3 screen(local.x * w / 1080.0f + w * 0.5f, local.y * w / 1080.0f, 0.0f);
            slot.pos3D = cam->ScreenToWorldPoint(screen);
        }
        // Added even when its anchor or picture is missing, so that an index in the list is still
        // the slot's number.
        m_listBox.push_back(slot);
    }
    MainManager::Instance().RegisterUpdate(engine::Callback::Of<&PanelBoxHandle::Update_>(this));

    // Has to follow the loop: the object is placed and scaled from the world position just worked
    // out for slot 0.
    if (engine::SceneObject* kuang = FindInScene("Kuang")) {
        engine::Transform* t = kuang->transform();
        glm::vec3 p = t->position();
        p.z = m_listBox[0].pos3D.z - 0.2f;
        t->SetPosition(p);
        glm::vec3 s = t->localScale();
        s.x = m_listBox[0].pos3D.x * 0.26125f;
        t->SetLocalScale(s);
    }
}

// A full meter stays frozen until TryBoxClear. Otherwise the quiet spell counts down first, then
// the meter loses one unit a second; a triple every three seconds therefore gains 2 - 1 = 1.
void PanelBoxHandle::Update_() {
    if (m_boHasClear) return;
    const engine::Time& t = engine::time();
    if (!engine::TimeUp(m_floatWaitTime)) {
        m_floatWaitTime -= t.deltaTimeAsDouble;
    } else if (m_ClearProgress > 0.0f) {
        m_ClearProgress -= t.deltaTime;
        SetMeter_(m_ClearProgress);
    }
}

// Starts from an empty bar, so places with no slot behind them, as before Init, read as empty.
bar_rule::Slots PanelBoxHandle::Kinds_() const {
    bar_rule::Slots kinds = bar_rule::Empty();
    for (std::size_t i = 0; i < kinds.size() && i < m_listBox.size(); ++i)
        kinds[i] = m_listBox[i].type;
    return kinds;
}

void PanelBoxHandle::SetKinds_(const bar_rule::Slots& kinds) {
    for (std::size_t i = 0; i < kinds.size() && i < m_listBox.size(); ++i)
        m_listBox[i].type = kinds[i];
}

// The rule works on a copy that is stored only on success, so a refused item leaves the bar as it
// was. The index returned with the position names the slot reserved at this moment; the bar may
// shift before the item lands.
std::optional<BoxMoveData> PanelBoxHandle::Get3DPos(const BoxData3DPtr& item) {
    if (m_listBox.size() != static_cast<std::size_t>(kSlots)) return std::nullopt;
    bar_rule::Slots kinds = Kinds_();
    const int at = bar_rule::Reserve(kinds, item->type);
    if (at < 0) return std::nullopt;
    SetKinds_(kinds);
    return BoxMoveData{m_listBox[static_cast<std::size_t>(at)].pos3D, at};
}

void PanelBoxHandle::AddBox(const BoxData3DPtr& data) {
    if (m_listBox.empty()) return;
    deliberate_fault::ItemLanded();
    const int own = std::clamp(data->UIIndex, 0, kSlots - 1);
    // The loop runs on without a break, so it ends with the rightmost empty slot left of the
    // item's own: with 3 and 4 empty and own 5, that is 4.
    int empty = -1;
    for (int i = 0; i < own; ++i)
        if (m_listBox[static_cast<std::size_t>(i)].type == BoxType::nont) empty = i;
    if (empty >= 0) {
        // The bar closed up while the item flew.
        ShowPicture_(empty, data->type, own, kSlideIn);
    } else {
        // With own at 2, slots 3 to 6 slide in from the anchors of 2 to 5, while slot 2 shows the
        // landed picture at once. The landed kind comes from the item because Land has not yet
        // updated the slots.
        for (int p = kSlots - 1; p >= 0; --p) {
            if (p > own)
                ShowPicture_(p, m_listBox[static_cast<std::size_t>(p)].type, p - 1, kSlideIn);
            else if (p == own)
                ShowPicture_(p, data->type, p, 0.0f);
        }
    }
    // The effects read the slots' current kinds, so the list is stepped through the states in
    // order: first as it stands before the landed kind's triple goes, then the final one. Storing
    // the final kinds at once would make Eliminate2_ draw the wrong pictures.
    bar_rule::Slots kinds = Kinds_();
    const bar_rule::Landing landing = bar_rule::Land(kinds, data->type);
    // A waiting triple leaves first, then three of the landed kind.
    SetKinds_(landing.tripleFrom >= 0 ? landing.beforeTriple : kinds);
    Eliminate2_(landing);
    SetKinds_(kinds);
    if (landing.tripleFrom >= 0) Eliminate_(landing.beforeTriple, landing.tripleFrom);
    // A loss counts only while the game is running, so an item landing in another state does not
    // trigger the fail.
    if (landing.Lost() && MainManager::Instance().State() == GameState::Runtime)
        MainManager::Instance().FailHandle();
    // Added even if its triple has just broken; LatestInBar_ later passes over items whose kind is
    // gone from the bar.
    if (m_listReturn) m_listReturn->push_back(data);
    TypeCount_();
}

// Expects the slots to hold the kinds left after the waiting triple went; what stood there before
// comes from the landing. The win check is scheduled on every landing, with or without a triple.
void PanelBoxHandle::Eliminate2_(const bar_rule::Landing& landing) {
    if (landing.waitingFrom >= 0) {
        for (int i = landing.waitingFrom; i < kSlots; ++i) {
            const BoxType was = landing.beforeWaiting[static_cast<std::size_t>(i)];
            if (IsWaitType(was)) ShowBreak_(i, was);
            // With waitingFrom at 2, slot 2 slides in from 5 and slot 3 from 6; slots 4 to 6 have
            // no source inside the bar and are drawn in place.
            ShowShifted_(i, i + 3);
        }
        ToolsManager::Instance().PlayAudio(7, false, 1);
        AddMeter_();
        TypeCount_();
    }
    ToolsManager::Instance().DelayCall(kWinCheckAfter, engine::Callback::Bound(this, [this] {
                                           MainManager::Instance().CheckWin();
                                           TypeCount_();
                                       }));
}

void PanelBoxHandle::Eliminate_(const bar_rule::Slots& before, int start) {
    // The three of a kind lie side by side, so they are the three slots from `start`.
    for (int i = start; i < kSlots; ++i) {
        // The slots already hold the kinds after the removal, so the broken kind has to come from
        // `before`.
        if (i < start + 3) ShowBreak_(i, before[static_cast<std::size_t>(i)]);
        ShowShifted_(i, i + 3);
        ToolsManager::Instance().PlayAudio(7, false, 1);
    }
    AddMeter_();
    ToolsManager::Instance().DelayCall(
        kWinCheckAfter, engine::Callback::Bound(this, [] { MainManager::Instance().CheckWin(); }));
}

void PanelBoxHandle::ShowShifted_(int i, int from) {
    ShowPicture_(i, m_listBox[static_cast<std::size_t>(i)].type, from < kSlots ? from : i, kSlideLeft);
}

// The anchors give the start and end of a slide, so a picture can set off from a slot whose own
// picture is moving. Texture and visibility are set before the anchors are checked, so a slot
// without an anchor still shows the right kind.
void PanelBoxHandle::ShowPicture_(int slot, BoxType kind, int startAt, float seconds) {
    BoxData& s = m_listBox[static_cast<std::size_t>(slot)];
    engine::Image* raw = s.raw.get();
    if (!raw) return;
    raw->texture = Picture_(kind);
    ToolsManager::Instance().SwitchObj(raw->gameObject(), kind != BoxType::nont);
    engine::Transform* t = raw->transform();
    engine::Transform* from = m_listBox[static_cast<std::size_t>(startAt)].target.get();
    engine::Transform* to = s.target.get();
    if (!from || !to) return;
    // A new slide replaces one still running, so a picture never drifts between two targets.
    engine::engine().tweens().Kill(t);
    // Equal slots or a zero time place the picture directly, with no tween.
    t->SetPosition(from->position());
    if (seconds > 0.0f && startAt != slot)
        engine::engine().tweens().Move(t, to->position(), seconds);
    else
        t->SetPosition(to->position());
}

void PanelBoxHandle::ShowBreak_(int slot, BoxType kind) {
    ToolsManager::Instance().ShowEffect(BreakEffect(kind), EffectPos_(slot), glm::vec3(0.0f), kEffectSeconds,
                                        nullptr, {});
}

glm::vec3 PanelBoxHandle::EffectPos_(int slot) const {
    glm::vec3 p = m_listBox[static_cast<std::size_t>(slot)].pos3D;
    p.y = kEffectHeight;
    return p;
}

// Loads a kind's picture on first use and keeps the result, even a null one, so a failed load is
// not tried again until Init makes a new map.
std::shared_ptr<engine::Texture> PanelBoxHandle::Picture_(BoxType kind) {
    if (kind == BoxType::nont || !m_dicPic) return nullptr;
    auto it = m_dicPic->find(kind);
    if (it == m_dicPic->end())
        it = m_dicPic
                 ->emplace(kind, ToolsManager::Instance().ResourcesLoadTexture("BoxPic/" + BoxTypeName(kind)))
                 .first;
    return it->second;
}

void PanelBoxHandle::RawShowSwitch_(const BoxData& slot) {
    // A waiting slot keeps its visibility: its item may still be on the way.
    if (IsWaitType(slot.type) || !slot.raw) return;
    ToolsManager::Instance().SwitchObj(slot.raw->gameObject(), slot.type != BoxType::nont);
}

// Brings textures and visibility back in line with the kinds. Positions are left alone, so slides
// under way carry on.
void PanelBoxHandle::TypeCount_() {
    for (BoxData& slot : m_listBox) {
        if (engine::Image* raw = slot.raw.get()) raw->texture = Picture_(slot.type);
        RawShowSwitch_(slot);
    }
}

// Called once per broken triple, so a landing that breaks two adds 4. Each call also restarts the
// quiet spell.
void PanelBoxHandle::AddMeter_() {
    m_ClearProgress += kMeterPerTriple;
    m_floatWaitTime = kMeterQuiet;
    SetMeter_(m_ClearProgress);
    if (m_ClearProgress >= kMeterFull) {
        // Stops the drain in Update_, so a full meter waits for the player.
        m_boHasClear = true;
        if (engine::Animator* anim = m_animBtnClear.get()) anim->SetEnabled(true);
    }
}

void PanelBoxHandle::SetMeter_(float value) {
    if (engine::Image* img = m_imgProgress.get()) img->SetFillAmount(value * kMeterFill);
}

// The kinds are listed in landing order, so the index the rule returns also fits m_listReturn. The
// slot is the rightmost of that kind, not necessarily the one the item landed in; items of one
// kind are interchangeable here.
std::optional<std::pair<BoxData3DPtr, int>> PanelBoxHandle::LatestInBar_() const {
    if (!m_listReturn) return std::nullopt;
    std::vector<BoxType> landed;
    landed.reserve(m_listReturn->size());
    for (const BoxData3DPtr& item : *m_listReturn)
        landed.push_back(item->type);
    const bar_rule::Slots kinds = Kinds_();
    const int latest = bar_rule::LatestInBar(kinds, landed);
    if (latest < 0) return std::nullopt;
    const BoxData3DPtr& item = (*m_listReturn)[static_cast<std::size_t>(latest)];
    return std::make_pair(item, bar_rule::LastOf(kinds, item->type));
}

bool PanelBoxHandle::SpendOrAdvert_(bool (DataManager::*counter)(int)) {
    if ((DataManager::Instance().*counter)(-1)) return true;
    // An empty counter: an advert earns the use instead.
    ZoGame::OpenAd([counter] { (DataManager::Instance().*counter)(1); });
    return false;
}

// The match is sought before anything is spent, so a press with nothing to return costs no use.
void PanelBoxHandle::ReturnBox() {
    auto match = LatestInBar_();
    if (!match) {
        ToolsManager::Instance().PlayAudio(8, false, 1);
        return;
    }
    if (!SpendOrAdvert_(&DataManager::IncomeExpensesMoney)) return;
    const auto [item, slot] = *match;
    ReturnHnadle_(item, slot);
    // Takes the item out of the history, or a later press could match it again while its kind is
    // still in the bar.
    std::erase(*m_listReturn, item);
}

void PanelBoxHandle::ReturnHnadle_(const BoxData3DPtr& item, int start) {
    bar_rule::Slots kinds = Kinds_();
    bar_rule::TakeOut(kinds, start);
    SetKinds_(kinds);
    // The remaining pictures jump to their places without a slide, which also ends any slide still
    // running.
    for (int i = 0; i < kSlots; ++i)
        ShowPicture_(i, m_listBox[static_cast<std::size_t>(i)].type, i, 0.0f);
    TypeCount_();
    MainManager::Instance().BoxReturn3D(item, m_listBox[static_cast<std::size_t>(start)].pos3D);
    ToolsManager::Instance().PlayAudio(1, false, 1);
}

// The latest landed item still represented in the bar decides the kind to look for. The slots are
// not changed here.
void PanelBoxHandle::FindBox() {
    auto match = LatestInBar_();
    if (!match) {
        ToolsManager::Instance().PlayAudio(8, false, 1);
        return;
    }
    if (!SpendOrAdvert_(&DataManager::IncomeExpensesParameter1)) return;
    const BoxData3DPtr& item = match->first;
    const int wanted = bar_rule::FindCount(Kinds_(), item->type);
    if (wanted > 0)
        MainManager::Instance().FindBox(item, wanted);
    else
        engine::log().Info("数量不对");
}

// Empties and unfreezes the meter before clearing; BoxClear on its own leaves the meter as it is.
void PanelBoxHandle::TryBoxClear() {
    SetMeter_(0.0f);
    m_boHasClear = false;
    m_floatWaitTime = 0.0;
    m_ClearProgress = 0.0f;
    if (engine::Animator* anim = m_animBtnClear.get()) anim->SetEnabled(false);
    BoxClear();
}

void PanelBoxHandle::BoxClear() {
    const bar_rule::ClearList clear = bar_rule::ClearListOf(Kinds_());
    if (m_listBox.empty() || clear.emptyBar) {
        engine::log().Info("无须清理");
        return;
    }
    // Both odd cases are only logged, and the clear goes ahead with the list as given.
    if (clear.longRun) engine::log().Info("意外数值");
    if (clear.gapFilled) engine::log().Info("都不符合");
    GoClear3D_(clear.kinds);
}

void PanelBoxHandle::GoClear3D_(std::vector<BoxType> list) {
    if (list.empty()) engine::log().Info("不需要清理");
    ToolsManager& tools = ToolsManager::Instance();
    const glm::vec3 p = tools.GetCameraPos();
    const glm::vec3 shake(0.1f, 0.0f, 0.0f);
    // The camera moves 0.1 to one side now, to the other side at 0.03 s and back to its starting
    // point at 0.05 s.
    tools.SetMandatoryCamera(p + shake);
    tools.DelayCall(0.03f, [p, shake] { ToolsManager::Instance().SetMandatoryCamera(p - shake); });
    tools.DelayCall(0.05f, [p] { ToolsManager::Instance().SetMandatoryCamera(p); });

    const glm::vec3 lower(0.0f, 0.0f, 1.0f);
    tools.ShowEffect("leidian", EffectPos_(0) - lower, glm::vec3(0.0f), kEffectSeconds, nullptr, {});
    // Worked out now and captured by value; the flashes strike slot 0 at once, slot 6 at 0.2 s and
    // slot 3 at 0.4 s.
    const glm::vec3 at6 = EffectPos_(6) - lower;
    const glm::vec3 at3 = EffectPos_(3) - lower;
    // The camera's shake ends whatever happens to the bar; the later flashes belong to the bar.
    tools.DelayCall(0.2f, engine::Callback::Bound(this, [at6] {
                        ToolsManager::Instance().ShowEffect("leidian", at6, glm::vec3(0.0f), kEffectSeconds,
                                                            nullptr, {});
                    }));
    tools.DelayCall(0.4f, engine::Callback::Bound(this, [at3] {
                        ToolsManager::Instance().ShowEffect("leidian", at3, glm::vec3(0.0f), kEffectSeconds,
                                                            nullptr, {});
                    }));
    // Must come before ResetBox, which wipes the kinds that choose the effects.
    for (int i = 0; i < kSlots; ++i)
        if (m_listBox[static_cast<std::size_t>(i)].type != BoxType::nont)
            ShowBreak_(i, m_listBox[static_cast<std::size_t>(i)].type);
    ResetBox();
    MainManager::Instance().ClearBox(std::move(list));
}

// Anchors and world positions stay, so the bar can be filled again without another Init.
void PanelBoxHandle::ResetBox() {
    for (BoxData& slot : m_listBox) {
        slot.type = BoxType::nont;
        if (engine::Image* raw = slot.raw.get()) {
            raw->texture = nullptr;
            ToolsManager::Instance().SwitchObj(raw->gameObject(), false);
        }
    }
    // The history goes with the items; the per-frame step stays, so that the clear meter
    // drains on in the next level as in this one.
    m_listReturn = std::make_unique<std::vector<BoxData3DPtr>>();
}

// Slot 0 speaks for the whole bar because the bar closes up to the left. A slot still waiting for
// its item counts as taken.
bool PanelBoxHandle::CanSkills() const {
    return !m_listBox.empty() && m_listBox[0].type != BoxType::nont;
}

void PanelBoxHandle::ShowLog() const {
    for (std::size_t i = 0; i < m_listBox.size(); ++i)
        engine::log().Info("索引:" + std::to_string(i) + "   类型" + BoxTypeName(m_listBox[i].type));
}

void PanelBoxHandle::TestFunc() {
    engine::log().Info("整理");
    TypeCount_();
}

void PanelBoxHandle::RemoveAtAll() {
    m_listReturn = std::make_unique<std::vector<BoxData3DPtr>>();
    // Must name the same method and object as the registration in Init, or the step would go on
    // being called.
    MainManager::Instance().UnregisterUpdate(engine::Callback::Of<&PanelBoxHandle::Update_>(this));
}
