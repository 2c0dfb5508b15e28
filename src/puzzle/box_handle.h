#pragma once

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/object.h"
#include "puzzle/box_data_3d.h"
#include "puzzle/heap_rule.h"

namespace engine {
class Transform;
}
class MainMono;

// BoxHandle: the item field, the heap of the level being played: its items, their kinds,
// height layers and covers, taps, flights to the bar, and the heap's side of the skills.
class BoxHandle {
public:
    static constexpr int kLayers = heap_rule::kLayers;
    static constexpr float kLayerThickness = heap_rule::kLayerThickness;
    static constexpr float kCoverReach = heap_rule::kCoverReach;
    static constexpr float kTapLock = 0.2f;
    static constexpr float kFlightSeconds = 0.3f;
    static constexpr float kReturnSeconds = 0.5f;

    explicit BoxHandle(MainMono* com) : Com(com) {}
    // Registers the per-frame step that counts down the tap lock.
    void AddEvent_();
    void Update_();

    void SetMap(engine::Transform* tran, int level);
    void RemoveMap();
    void ClickBox(engine::Transform* tran);
    void CheckWin();
    void BoxReturn3D(const BoxData3DPtr& data, const glm::vec3& pos);
    void BoxDisrupt();
    void FindBox(const BoxData3DPtr& box, int index);
    void ClearBox(std::vector<BoxType> list);

    // The height layer of a world height, or -1 when it is outside the heap's range.
    static int LayerOf(float y);

    MainMono* Com = nullptr;
    engine::Ref<engine::Transform> m_tranGroup;
    // Lookup by scene object; m_listBox keeps the order in which the items were added.
    std::unique_ptr<std::unordered_map<engine::Ref<engine::Transform>, BoxData3DPtr>> m_dic;
    std::unique_ptr<std::vector<BoxData3DPtr>> m_listBox;
    std::unique_ptr<std::array<std::vector<BoxData3DPtr>, kLayers>> m_levelData;
    bool m_isRuning = false;
    // Seconds left of the tap lock, in double so that it ends right on time at any frame step.
    double m_waitTime = 0.0;

private:
    void CountType_(int level);
    void LevelCount_();
    void ClearCover_();
    void LevelHandle_();
    void CountBlack_();
    void ComfirmBox_(const BoxData3DPtr& data);
    void PickUpHandle_(const BoxData3D& data);
    static void Exchange_(BoxData3D& a, BoxData3D& b);
    static void SetBlack_(const BoxData3D& data);
};
