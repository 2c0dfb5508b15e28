// The rolling sheet: rolled up at creation, unrolled by the middle button one step a frame
// (last step first), rolled up again by the right button.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/engine.h"
#include "engine/mesh_filter.h"
#include "support/temp_dir.h"
#include "ui/test_box.h"
#include "ui/ui_behaviours.h"

namespace {

using Vertices = std::vector<glm::vec3>;

// The pointers own nothing: the world holds the object, and the filter holds the mesh, so a Sheet
// is good only while the fixture's engine is alive.
struct Sheet {
    engine::SceneObject* object = nullptr;
    engine::Mesh* mesh = nullptr;
    TestBox* box = nullptr;
};

// The mesh goes into the filter before TestBox is added, because the tests read rolldata and the
// rolled vertices straight after this returns, with no frame stepped in between.
Sheet MakeSheet(engine::Mesh mesh) {
    Sheet s;
    s.object = engine::world().CreateObject("Sheet");
    auto* filter = s.object->AddComponent<engine::MeshFilter>();
    *filter->mesh = std::move(mesh);
    s.mesh = filter->mesh.get();
    s.box = s.object->AddComponent<TestBox>();
    return s;
}

// Vertices along x only, at the given positions.
engine::Mesh Line(const std::vector<float>& xs) {
    engine::Mesh m;
    for (float x : xs)
        m.vertices.emplace_back(x, 0.0f, 0.0f);
    m.RecalculateNormals();
    return m;
}

// Compares vertices by index, so b needs at least as many as a. An empty a gives 0, which would
// pass a "less than" check.
float Farthest(const Vertices& a, const Vertices& b) {
    float d = 0.0f;
    for (std::size_t i = 0; i < a.size(); ++i)
        d = std::max(d, glm::length(a[i] - b[i]));
    return d;
}

// Only queues the down and up events; the box reacts when a later Step runs a frame.
void Press(int button) {
    engine::input().Queue(engine::InputEvent::PointerDown({10.0f, 10.0f}, button));
    engine::input().Queue(engine::InputEvent::PointerUp({10.0f, 10.0f}, button));
}

constexpr int kMiddle = 2, kRight = 1;

struct EdgeCase {
    const char* name;
    std::vector<float> xs;
    int steps;
    int untouched; // the first vertices, which no step turns
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.name;
}

class RollSteps : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(RollSteps, OneStepPerTenthOfAUnitFromTheRightEdgeAtMostAHundred) {
    const EdgeCase& c = GetParam();
    testing_support::EngineFixture fixture;
    const engine::Mesh flat = Line(c.xs);
    Sheet s = MakeSheet(flat);
    EXPECT_EQ(static_cast<int>(s.box->rolldata.size()), c.steps);
    EXPECT_EQ(s.box->m_AnimPragressRollUp, c.steps);
    EXPECT_TRUE(s.box->m_isCanUnfold);
    // The xs of a case must ascend, since the untouched vertices are counted from the front.
    for (std::size_t i = 0; i < c.xs.size(); ++i) {
        const bool moved = glm::length(s.mesh->vertices[i] - flat.vertices[i]) > 1e-4f;
        EXPECT_EQ(moved, static_cast<int>(i) >= c.untouched) << "vertex at x " << c.xs[i];
    }
    if (c.steps == 0) {
        // Nothing to unroll: the buttons change nothing.
        Press(kMiddle);
        Press(kRight);
        fixture.Step(3);
        EXPECT_LT(Farthest(s.mesh->vertices, flat.vertices), 1e-6f);
        EXPECT_TRUE(s.box->m_isCanUnfold);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, RollSteps,
    ::testing::Values(EdgeCase{"NothingRightOfZero", {-3.0f, -1.0f, 0.0f}, 0, 3},
                      EdgeCase{"HalfAUnit", {-1.0f, 0.2f, 0.45f}, 4, 1},
                      EdgeCase{"WiderThanTenUnits", {0.5f, 1.5f, 2.5f, 6.0f, 12.05f}, 100, 2}),
    [](const ::testing::TestParamInfo<EdgeCase>& i) { return std::string(i.param.name); });

// The parameter is the length of a frame in seconds; the frame counts expected below must not
// depend on it.
class RollTiming : public ::testing::TestWithParam<double> {};

TEST_P(RollTiming, UnrollsAndRollsUpAStepAFrameAndIgnoresPressesMeanwhile) {
    const double step = GetParam();
    testing_support::EngineFixture fixture;
    // x from -4.95 to 4.95: 49 steps, each well clear of a vertex.
    const engine::Mesh flat = engine::Mesh::Plane({9.9f, 2.0f}, {9, 1});
    // The right edge is 9.9 / 2 = 4.95, which gives 49 whole tenths.
    Sheet s = MakeSheet(flat);
    const int steps = 49;
    ASSERT_EQ(static_cast<int>(s.box->rolldata.size()), steps);
    // A copy, since the mesh itself is changed in place by the unrolling.
    const Vertices rolled = s.mesh->vertices;
    EXPECT_GT(Farthest(rolled, flat.vertices), 1.0f);
    EXPECT_LT(s.mesh->normals.back().y, 0.99f) << "normals follow the roll";

    // Rolled up already: the right button has nothing to do.
    Press(kRight);
    fixture.Step(3, step);
    EXPECT_LT(Farthest(s.mesh->vertices, rolled), 1e-6f);

    Press(kMiddle); // seen in the next frame, which starts the unrolling
    fixture.Step(1, step);
    // The starting frame only sets the counter to 48, the index of the last step. The unrolling
    // therefore takes 1 + 49 frames: after 48 more frames one step is left, and the frame after
    // that lays the sheet flat.
    EXPECT_EQ(s.box->m_AnimPragressUnfold, steps - 1);
    Press(kRight); // ignored while unrolling
    fixture.Step(steps - 1, step);
    EXPECT_TRUE(s.box->m_isCanUnfold);
    EXPECT_GT(Farthest(s.mesh->vertices, flat.vertices), 1e-3f) << "one step to go";
    fixture.Step(1, step);
    EXPECT_FALSE(s.box->m_isCanUnfold);
    EXPECT_LT(Farthest(s.mesh->vertices, flat.vertices), 1e-4f);
    for (const glm::vec3& n : s.mesh->normals)
        EXPECT_NEAR(n.y, 1.0f, 1e-4f);
    // A right press that had been kept would have set this counter back to 0.
    EXPECT_EQ(s.box->m_AnimPragressRollUp, steps) << "the right press during the unrolling was dropped";

    Press(kRight);
    fixture.Step(1, step);
    // Rolling up follows the same count: one frame to set the counter to 0, then 49 frames of
    // steps, the last of which turns m_isCanUnfold back to true.
    EXPECT_EQ(s.box->m_AnimPragressRollUp, 0);
    Press(kMiddle); // ignored while rolling up
    fixture.Step(steps - 1, step);
    EXPECT_FALSE(s.box->m_isCanUnfold);
    fixture.Step(1, step);
    EXPECT_TRUE(s.box->m_isCanUnfold);
    // -1 is where the finished unrolling left the counter; a middle press that had been kept would
    // have started it again at 48.
    EXPECT_EQ(s.box->m_AnimPragressUnfold, -1);
    EXPECT_LT(Farthest(s.mesh->vertices, rolled), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Steps, RollTiming, ::testing::Values(1.0 / 60.0, 1.0 / 64.0),
                         [](const ::testing::TestParamInfo<double>& i) {
                             // The exact comparison of doubles holds because both sides come from
                             // the same constant expression.
                             return i.param == 1.0 / 60.0 ? std::string("At60") : std::string("At64");
                         });

TEST(TestBoxTemplate, RollsTheMeshItIsGivenBelowIt) {
    testing_support::EngineFixture fixture;
    // Comes before Build, which has to make a component from the type name "TestBox".
    RegisterUiBehaviours();
    const nlohmann::json tree = nlohmann::json::parse(R"({
        "name": "Box",
        "components": [{ "type": "TestBox", "mesh": "Sheet" }],
        "children": [{ "name": "Sheet", "components": [
            { "type": "MeshFilter", "plane": { "size": [9.9, 2], "cells": [9, 1] } } ] }]
    })");
    std::string error;
    auto built = engine::resources().Build(tree, false, &error);
    ASSERT_TRUE(built) << error;
    engine::SceneObject* box = engine::world().Adopt(std::move(built), nullptr);
    // The same size and cells as in the JSON, so the vertices match index by index.
    const engine::Mesh flat = engine::Mesh::Plane({9.9f, 2.0f}, {9, 1});
    EXPECT_EQ(box->GetComponent<TestBox>()->rolldata.size(), 49u);
    EXPECT_GT(Farthest(box->Find("Sheet")->GetComponent<engine::MeshFilter>()->mesh->vertices, flat.vertices),
              1.0f);
}

} // namespace
