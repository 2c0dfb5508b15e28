#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/behaviour.h"
#include "engine/ui/child_ref.h"

namespace engine {
class MeshFilter;
} // namespace engine

// TestBox: a mesh that rolls itself up like a scroll from its right edge, one step a frame; the
// middle mouse button unrolls it and the right button rolls it up again.
class TestBox : public engine::ComponentOf<TestBox, engine::Behaviour> {
public:
    // One step of the roll: the vertices it turns, by how much, about which axis.
    struct RollDataStruct {
        std::vector<int> Points;
        float Angle = 0.0f; // degrees
        float Range = 0.0f; // x of the axis, which runs parallel to z
    };

    static constexpr int kMaxSteps = 100;
    static constexpr float kStepWidth = 0.1f;

    TestBox() = default;
    TestBox(const TestBox& other);

    const char* kind() const override { return "TestBox"; }
    void Configure(const nlohmann::json& j, const engine::PathResolver& paths) override;
    void Awake() override;
    void Update() override;

    // (x, y, z) turned by `degrees` about the axis parallel to z through (offset, 0).
    static glm::vec3 Turn(const glm::vec3& v, float degrees, float offset);

    engine::ChildRef<engine::MeshFilter> mesh; // unset: the filter on its own object
    std::vector<glm::vec3> myVectors;
    std::vector<int> curList;
    std::vector<int> remainingList;
    std::vector<RollDataStruct> rolldata;
    std::int32_t m_AnimPragressUnfold = -1;
    std::int32_t m_AnimPragressRollUp = 0;
    bool m_isCanUnfold = false;

private:
    void InitGetData_();
    void TurnStep_(const RollDataStruct& step, float sign);
    void WriteMesh_();
    engine::MeshFilter* Filter_() const;
    int Steps_() const { return static_cast<int>(rolldata.size()); }
};
