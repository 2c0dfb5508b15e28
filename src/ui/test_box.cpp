/*
 * Awake works out the whole roll on a copy of the mesh's vertices and records, for each step,
 * which vertices turn, by what angle and about which axis. The mesh therefore starts rolled up.
 * Update replays one record a frame, last to first with the angle negated to unroll, first to last
 * to roll up. An unroll index of -1 and a roll-up index equal to the step count both mean idle.
 */
#include "ui/test_box.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/mesh_filter.h"

// Only the mesh reference is carried over; the roll records and progress start empty, and the
// copy's own Awake builds them.
TestBox::TestBox(const TestBox& other)
    : engine::ComponentOf<TestBox, engine::Behaviour>(other), mesh(other.mesh.CopyFor(other.gameObject())) {}

void TestBox::Configure(const nlohmann::json& j, const engine::PathResolver& paths) {
    mesh.Set(engine::ResolveComponent<engine::MeshFilter>(j, "mesh", paths));
}

engine::MeshFilter* TestBox::Filter_() const {
    if (engine::MeshFilter* f = mesh.Get(gameObject())) return f;
    return gameObject()->GetComponent<engine::MeshFilter>();
}

glm::vec3 TestBox::Turn(const glm::vec3& v, float degrees, float offset) {
    // The factor converts degrees to radians. Turning (1, 0) by 90 degrees about offset 0.5 gives
    // (0.5, 0.5), so a positive angle lifts points right of the axis.
    const float r = degrees * 0.017453292f;
    const float c = std::cos(r), s = std::sin(r);
    return glm::vec3((v.x - offset) * c - v.y * s + offset, v.y * c + (v.x - offset) * s, v.z);
}

void TestBox::Awake() {
    m_AnimPragressUnfold = -1;
    m_AnimPragressRollUp = 0;
    engine::MeshFilter* filter = Filter_();
    if (!filter) {
        engine::log().Warning("TestBox on " + gameObject()->path() + " has no mesh to roll");
        m_isCanUnfold = false;
        return;
    }
    myVectors = filter->mesh->vertices;
    rolldata.clear();
    InitGetData_();
}

void TestBox::InitGetData_() {
    curList.clear();
    remainingList.resize(myVectors.size());
    for (std::size_t i = 0; i < myVectors.size(); ++i)
        remainingList[i] = static_cast<int>(i);
    // Starting from 0 means a mesh with no positive x gets no steps. A right edge at 1.05 gives
    // ten, with the edge at 0.95 down to 0.05.
    float targetX = 0.0f;
    for (const glm::vec3& v : myVectors)
        targetX = std::max(targetX, v.x);

    float angle = 20.0f;
    for (int i = 0; i < kMaxSteps; ++i) {
        targetX -= kStepWidth;
        if (targetX < 0.0f) break;
        // Vertices already rolled stay in the roll; the rest join as the edge passes them.
        auto joins = std::stable_partition(remainingList.begin(), remainingList.end(), [&](int index) {
            return !(myVectors[static_cast<std::size_t>(index)].x > targetX);
        });
        curList.insert(curList.end(), joins, remainingList.end());
        remainingList.erase(joins, remainingList.end());
        // The first step turns by 19.87 degrees and a hundredth would turn by 7, so the turn per
        // step shrinks towards the left.
        angle -= 0.13f;
        const float range = targetX - kStepWidth;
        // The step keeps its own copy of curList, which goes on growing in later steps.
        RollDataStruct step{curList, angle, range};
        TurnStep_(step, 1.0f);
        rolldata.push_back(std::move(step));
    }
    m_AnimPragressRollUp = Steps_();
    m_isCanUnfold = true;
    WriteMesh_();
}

void TestBox::TurnStep_(const RollDataStruct& step, float sign) {
    for (int index : step.Points) {
        glm::vec3& v = myVectors[static_cast<std::size_t>(index)];
        v = Turn(v, sign * step.Angle, step.Range);
    }
}

void TestBox::WriteMesh_() {
    engine::MeshFilter* filter = Filter_();
    if (!filter || filter->mesh->vertices.size() != myVectors.size()) return;
    filter->mesh->vertices = myVectors;
    filter->mesh->RecalculateNormals();
}

void TestBox::Update() {
    const int steps = Steps_();
    if (m_AnimPragressUnfold >= 0) {
        // Later steps turned vertices that earlier ones had already moved, so they must be undone
        // first.
        TurnStep_(rolldata[static_cast<std::size_t>(m_AnimPragressUnfold)], -1.0f);
        WriteMesh_();
        if (--m_AnimPragressUnfold < 0) m_isCanUnfold = false;
    }
    if (m_AnimPragressRollUp < steps) {
        TurnStep_(rolldata[static_cast<std::size_t>(m_AnimPragressRollUp)], 1.0f);
        WriteMesh_();
        if (++m_AnimPragressRollUp == steps) m_isCanUnfold = true;
    }
    const engine::Input& in = engine::input();
    // m_isCanUnfold stays true until the unroll ends, so the index test stops a second click from
    // restarting it. The right button needs the flag cleared, which keeps the two movements from
    // overlapping.
    if (in.GetMouseButtonDown(2) && m_isCanUnfold && m_AnimPragressUnfold < 0)
        m_AnimPragressUnfold = steps - 1;
    if (in.GetMouseButtonDown(1) && !m_isCanUnfold && m_AnimPragressRollUp == steps) m_AnimPragressRollUp = 0;
}
