#pragma once

#include <array>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object.h"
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
// the clear meter and the bar's side of the back, find and clear skills.
class PanelBoxHandle {
public:
    static constexpr int kSlots = 7;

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

    std::vector<BoxData> m_listBox;
    std::unique_ptr<std::vector<BoxData3DPtr>> m_listReturn;
    engine::Ref<engine::Animator> m_animBtnClear;
    engine::Ref<engine::Image> m_imgProgress;
    bool m_boHasClear = false;
    float m_floatWaitTime = 0.0f;
    float m_ClearProgress = 0.0f;
    std::unique_ptr<std::map<BoxType, std::shared_ptr<engine::Texture>>> m_dicPic;
};
