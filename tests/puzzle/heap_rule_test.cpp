// The heap's dealing on plain positions against the item field that deals on a map object.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/mesh_renderer.h"
#include "puzzle/box_handle.h"
#include "puzzle/heap_rule.h"
#include "shell/main_manager.h"
#include "support/game_harness.h"

TEST(HeapRule, DealsWhatTheItemFieldDealsOnTheSameMap) {
    // Level 0 wants 18 items; two of the first lie outside the height range and are passed over.
    std::vector<glm::vec3> spots;
    // Five items to a row, half a unit apart. The heights cycle through 0.1, 0.5, 0.9 and 1.3, one
    // in each of the four lowest layers, so the layers compared below really differ.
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
    // A copy, taken before SetMap draws from the shared generator. Both deals thus start from the
    // same state; copied afterwards, or held by reference, the second deal would go on from where
    // the first stopped and give other kinds.
    engine::Random random = engine::random();
    MainManager::Instance().SetMap(map->transform(), 0);
    // 6 and 3 are the groups and kinds of level 0 in the level table, and must follow that row if
    // it changes.
    const std::vector<heap_rule::DealtItem> dealt = heap_rule::Deal(spots, 6, 3, random);

    const auto& field = *MainManager::Instance().BH->m_listBox;
    ASSERT_EQ(dealt.size(), field.size());
    ASSERT_EQ(dealt.size(), 18u);
    for (std::size_t i = 0; i < dealt.size(); ++i) {
        EXPECT_EQ(dealt[i].kind, field[i]->type) << i;
        EXPECT_EQ(dealt[i].x, field[i]->OriginPos.x) << i;
        EXPECT_EQ(dealt[i].z, field[i]->OriginPos.z) << i;
        EXPECT_EQ(dealt[i].layer, BoxHandle::LayerOf(field[i]->OriginPos.y)) << i;
    }
    // The index counts the children of Box, not the places in the heap. With item 2 passed over,
    // the third entry is item 3, and the eighteenth is item 19 since item 7 drops out too.
    EXPECT_EQ(field[2]->index, 3) << "the items out of range are not in the heap";
}
