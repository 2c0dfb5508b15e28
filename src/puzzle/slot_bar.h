#pragma once

#include <array>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "puzzle/bar_rule.h"
#include "puzzle/box_data_3d.h"
#include "puzzle/box_type.h"

namespace engine {
class Animator;
class Image;
class Texture;
class Transform;
} // namespace engine

// One slot of the bar.
struct BoxData {
    engine::Ref<engine::Transform> target; // the slot's anchor, "Box/Pos" + index
    engine::Ref<engine::Image> raw;        // the slot's picture, "BoxPic/Pic" + index
    BoxType type = BoxType::nont;
    glm::vec3 pos3D{0.0f}; // where the main camera shows the slot, in the world
};

// PanelBoxHandle: the slot bar of seven slots under the heap, with three-of-a-kind removal,
// the clear meter and the bar's side of the back, find and clear skills. It is an object so
// that its delayed work dies with it when the in-level panel closes.
class DataManager;
class PanelBoxHandle : public engine::Object {
public:
    static constexpr int kSlots = bar_rule::kSlots;

    PanelBoxHandle();
    ~PanelBoxHandle();

    // Finds the slots under the in-level panel's root and registers the per-frame step.
    void Init(engine::Transform* tran);
    // Reserves a slot for an item taken from the heap; nothing when the bar cannot take it.
    std::optional<BoxMoveData> Get3DPos(const BoxData3DPtr& type);
    // The item's flight has ended: show it, remove triples, test for a full bar.
    void AddBox(const BoxData3DPtr& data);
    void ResetBox();
    void ReturnBox();
    void FindBox();
    void TryBoxClear();
    void BoxClear();
    bool CanSkills() const;
    void ShowLog() const;
    void TestFunc();
    void RemoveAtAll();
    // The per-frame step: the clear meter drains after a quiet spell.
    void Update_();

    std::vector<BoxData> m_listBox;
    std::unique_ptr<std::vector<BoxData3DPtr>> m_listReturn;
    engine::Ref<engine::Animator> m_animBtnClear;
    engine::Ref<engine::Image> m_imgProgress;
    bool m_boHasClear = false;
    double m_floatWaitTime = 0.0; // in double, so the quiet spell ends right on time
    float m_ClearProgress = 0.0f;
    std::unique_ptr<std::map<BoxType, std::shared_ptr<engine::Texture>>> m_dicPic;

private:
    // The slots' kinds, as the bar's rule sees them, and back.
    bar_rule::Slots Kinds_() const;
    void SetKinds_(const bar_rule::Slots& kinds);
    // The effects of a landing: the waiting triple's break, then the landed kind's.
    void Eliminate2_(const bar_rule::Landing& landing);
    void Eliminate_(const bar_rule::Slots& before, int start);
    // Slot i shows its new kind, the picture sliding in from slot `from` (its own beyond the bar).
    void ShowShifted_(int i, int from);
    void ShowPicture_(int slot, BoxType kind, int startAt, float seconds);
    void ShowBreak_(int slot, BoxType kind);
    glm::vec3 EffectPos_(int slot) const;
    std::shared_ptr<engine::Texture> Picture_(BoxType kind);
    void RawShowSwitch_(const BoxData& slot);
    void TypeCount_();
    void AddMeter_();
    void SetMeter_(float value);
    // The latest landed item whose kind is still in the bar, and the rightmost slot holding it.
    std::optional<std::pair<BoxData3DPtr, int>> LatestInBar_() const;
    // Takes one use of a skill's wallet counter; false, with an advert asked for, when empty.
    static bool SpendOrAdvert_(bool (DataManager::*counter)(int));
    void ReturnHnadle_(const BoxData3DPtr& item, int start);
    void GoClear3D_(std::vector<BoxType> list);
};
