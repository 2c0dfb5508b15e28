// The heap's dealing on plain positions against the item field that deals on a map object.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/mesh_renderer.h"
#include "puzzle/box_handle.h"
#include "puzzle/heap_rule.h"
#include "shell/main_manager.h"
#include "support/box_kinds.h"
#include "support/game_harness.h"

TEST(HeapRule, DealsWhatTheItemFieldDealsOnTheSameMap) {
    // Level 0 wants 18 items; two of the first lie outside the height range and are passed over.
    std::vector<glm::vec3> spots;
    // Of the 24 places, numbers 2 and 7 are too high and too low, which leaves 22 for 18 items.
    // The others cycle through layers 0 to 3 by i % 4.
    for (int i = 0; i < 24; ++i)
        spots.emplace_back(static_cast<float>(i % 5) * 0.5f,
                           i == 2   ? 20.5f
                           : i == 7 ? -1.0f
                                    : 0.1f + 0.4f * (i % 4),
                           static_cast<float>(i / 5));
    testing_support::GameHarness game(testing_support::GameHarness::Options{.seed = 3});
    engine::World& w = engine::world();
    engine::SceneObject* map = w.CreateObject("Map");
    engine::SceneObject* box = w.CreateObject("Box", map);
    for (std::size_t i = 0; i < spots.size(); ++i) {
        engine::SceneObject* item = w.CreateObject("item" + std::to_string(i), box);
        item->transform()->SetPosition(spots[i]);
        w.CreateObject("box:box_0", item)->AddComponent<engine::MeshRenderer>();
    }
    // Copied before SetMap draws from the generator, so Deal sees the same numbers as the item
    // field did.
    engine::Random random = engine::random();
    MainManager::Instance().SetMap(map->transform(), 0);
    // The 6 groups and 3 kinds are those of level 0 and must follow its table row if that changes.
    const std::vector<heap_rule::DealtItem> dealt = heap_rule::Deal(spots, 6, 3, random);

    const auto& field = *MainManager::Instance().BH->m_listBox;
    ASSERT_EQ(dealt.size(), field.size());
    ASSERT_EQ(dealt.size(), 18u);
    for (std::size_t i = 0; i < dealt.size(); ++i) {
        EXPECT_EQ(dealt[i].kind, field[i]->type) << i;
        // Exact equality is right for these floats, because positions are passed through without
        // any arithmetic.
        EXPECT_EQ(dealt[i].x, field[i]->OriginPos.x) << i;
        EXPECT_EQ(dealt[i].z, field[i]->OriginPos.z) << i;
        EXPECT_EQ(dealt[i].layer, BoxHandle::LayerOf(field[i]->OriginPos.y)) << i;
    }
    // index is the child's number under Box, not its place in the list: child 2 was passed over,
    // so list entry 2 is child 3.
    EXPECT_EQ(field[2]->index, 3) << "the items out of range are not in the heap";
}

namespace {

using namespace box_kinds;

heap_rule::SkillItem On(BoxType kind, int layer, bool active = true) {
    return {kind, layer, active};
}

// The order in taken counts. A find returns the order of taking, such as 2 before 1, while a clear
// returns list order.
struct SkillCase {
    const char* name;
    std::vector<heap_rule::SkillItem> heap; // in list order
    std::vector<BoxType> asked;             // find: one kind, and `count` of it; clear: the list
    int count;
    std::vector<int> taken;
};

// Two empty classes, so that each skill gets its own set of cases under its own test name.
class HeapFind : public ::testing::TestWithParam<SkillCase> {};
class HeapClear : public ::testing::TestWithParam<SkillCase> {};

// gtest accepts only letters, digits and underscores in these names, and they must be unique
// within a set.
std::string Name(const ::testing::TestParamInfo<SkillCase>& info) {
    return info.param.name;
}

TEST_P(HeapFind, TakesTheHighestLayersFirstInListOrderWithinALayer) {
    const SkillCase& c = GetParam();
    // Reads the first entry of asked, so every find case must name a kind even when count is 0.
    EXPECT_EQ(heap_rule::FindItems(c.heap, c.asked.front(), c.count), c.taken);
}

// In HighestFirst the A1 on layer 5 is index 2 and goes first; of the two on layer 3, index 1
// comes before 3, and the C1 is ignored. Layers -1 and kLayers lie just outside the valid range
// and are never found.
INSTANTIATE_TEST_SUITE_P(
    Heaps, HeapFind,
    ::testing::Values(
        SkillCase{"HighestFirst", {On(A1, 0), On(A1, 3), On(A1, 5), On(A1, 3), On(C1, 4)}, {A1}, 2, {2, 1}},
        SkillCase{"ListOrderWithinALayer", {On(A1, 0), On(A1, 3), On(A1, 5), On(A1, 3)}, {A1}, 3, {2, 1, 3}},
        SkillCase{"FewerThanAsked", {On(A1, 0), On(B1, 2), On(A1, 1)}, {A1}, 5, {2, 0}},
        SkillCase{"GoneItemsStayGone", {On(A1, 4, false), On(A1, 2), On(A1, 2)}, {A1}, 2, {1, 2}},
        SkillCase{"NoLayerNoFind", {On(A1, -1), On(A1, heap_rule::kLayers), On(A1, 0)}, {A1}, 2, {2}},
        SkillCase{"NothingAsked", {On(A1, 0), On(A1, 1)}, {A1}, 0, {}},
        SkillCase{"NoneOfTheKind", {On(B1, 0), On(C1, 1)}, {A1}, 2, {}}),
    Name);

// Each entry of the list pays for one item, so a kind listed twice takes two.
TEST_P(HeapClear, TakesOneItemPerEntryInListOrder) {
    const SkillCase& c = GetParam();
    EXPECT_EQ(heap_rule::ClearItems(c.heap, c.asked), c.taken);
}

// In FirstOfEachKind the walk takes B1 at 0 and A1 at 1 and 3; by then the list is used up, so the
// A1 at 4 and the B1 at 5 stay. Height plays no part: layer 9 gains nothing, and items without a
// valid layer are taken too, unlike in a find.
INSTANTIATE_TEST_SUITE_P(
    Heaps, HeapClear,
    ::testing::Values(SkillCase{"FirstOfEachKind",
                                {On(B1, 0), On(A1, 9), On(C1, 0), On(A1, 0), On(A1, 3), On(B1, 1)},
                                {A1, A1, B1},
                                0,
                                {0, 1, 3}},
                      SkillCase{"GoneItemsStayGone", {On(A1, 0, false), On(A1, 0)}, {A1}, 0, {1}},
                      SkillCase{"AnyLayer", {On(A1, -1), On(B1, heap_rule::kLayers)}, {B1, A1}, 0, {0, 1}},
                      SkillCase{"MissingKindsTakeNothing", {On(A1, 0)}, {C1, C1}, 0, {}},
                      SkillCase{"EmptyList", {On(A1, 0)}, {}, 0, {}}),
    Name);

} // namespace
