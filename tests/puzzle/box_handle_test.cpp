// Building a level's heap: items, kinds in triples, height layers, covers and darkening.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/engine.h"
#include "engine/mesh_renderer.h"
#include "puzzle/box_handle.h"
#include "puzzle/common_handle.h"
#include "shell/main_manager.h"
#include "support/game_harness.h"

using testing_support::GameHarness;

namespace {

// A map object as the level maps are made: "Box" holds items, each with a "box:box_0" mesh.
engine::SceneObject* MakeMap(const std::vector<glm::vec3>& items) {
    engine::World& w = engine::world();
    engine::SceneObject* map = w.CreateObject("Map");
    engine::SceneObject* box = w.CreateObject("Box", map);
    // Children are created in the order of the positions, so items[i] becomes "item" + i; the
    // tests rely on the heap's list keeping that order.
    for (std::size_t i = 0; i < items.size(); ++i) {
        engine::SceneObject* item = w.CreateObject("item" + std::to_string(i), box);
        item->transform()->SetPosition(items[i]);
        w.CreateObject("box:box_0", item)->AddComponent<engine::MeshRenderer>()->mesh = "box";
    }
    return map;
}

// Lays items one apart in rows of ten, so item 13 stands at x 3, z 1. The height of 0.1 puts them
// all in layer 0, where none can cover another, and tests of the dealing stay free of covers.
std::vector<glm::vec3> Grid(int count) {
    std::vector<glm::vec3> out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(static_cast<float>(i % 10), 0.1f, static_cast<float>(i / 10));
    return out;
}

BoxHandle& Heap() {
    return *MainManager::Instance().BH;
}

// The dealing as first written: a list of triples, each draw erased from it.
std::vector<BoxType> DealByErasing(int level, std::size_t items, engine::Random& random) {
    const auto& row = CommonHandle::LevelData.at(static_cast<std::size_t>(level));
    const int kinds = row[CommonHandle::kKinds];
    std::vector<BoxType> pool;
    for (int g = 0; g < row[CommonHandle::kGroups]; ++g) {
        // A draw is used up only from group number `kinds` on. At level 1 groups 0 to 13 take
        // their own number and the remaining 69 draw, so an extra or missing draw here would shift
        // the whole deal that follows.
        const int k = g < kinds ? g : random.Range(0, kinds);
        pool.insert(pool.end(), 3, static_cast<BoxType>(k));
    }
    std::vector<BoxType> dealt;
    // Ends at whichever runs out first: level 0 has a pool of 18, so 20 items would still get 18
    // kinds.
    for (std::size_t i = 0; i < items && !pool.empty(); ++i) {
        const int j = random.Range(0, static_cast<int>(pool.size()));
        dealt.push_back(pool[static_cast<std::size_t>(j)]);
        // Erasing keeps the rest in order. Moving the last entry into the gap would be quicker,
        // but later draws would then pick other kinds from the same random numbers.
        pool.erase(pool.begin() + j);
    }
    return dealt;
}

// Reads the material the item is drawn with, where the darkening shows, not the shared one that
// carries the kind's path.
glm::vec4 ColorOf(const BoxData3D& d) {
    return d.render->drawnMaterial()->color;
}

} // namespace

TEST(BoxHandle, LevelZeroDealsThreeKindsInTriplesAndHidesTheRest) {
    GameHarness game;
    // Two more than the 18 that level 0 deals (six groups of three), so that some items are left
    // over.
    engine::SceneObject* map = MakeMap(Grid(20));
    MainManager::Instance().SetMap(map->transform(), 0);
    BoxHandle& h = Heap();
    ASSERT_EQ(h.m_listBox->size(), 18u);
    std::map<BoxType, int> count;
    for (const auto& d : *h.m_listBox) {
        ++count[d->type];
        EXPECT_TRUE(d->activity);
        EXPECT_EQ(d->render->sharedMaterial()->path, "Materials/" + BoxTypeName(d->type));
    }
    // Each kind gets one triple for sure; the other three triples are drawn at random.
    ASSERT_EQ(count.size(), 3u);
    for (BoxType k : {BoxType::A1, BoxType::B1, BoxType::C1}) {
        EXPECT_GE(count[k], 3);
        EXPECT_EQ(count[k] % 3, 0);
    }
    // The leftovers are the last children, items 18 and 19; they are switched off and stay out of
    // m_listBox.
    EXPECT_FALSE(map->Find("Box/item18")->activeSelf());
    EXPECT_FALSE(map->Find("Box/item19")->activeSelf());
    EXPECT_TRUE(h.m_isRuning);
    EXPECT_EQ(MainManager::Instance().State(), GameState::Runtime);
    // The logged number counts the children of "Box", including the two that got no kind.
    EXPECT_TRUE(game.LogHas("子级长度:20"));
}

TEST(BoxHandle, LevelOneUsesFourteenKindsInTriples) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        GameHarness game(GameHarness::Options{.seed = seed});
        // 249 is 83 groups of three, the level's whole pool. With fewer items some triples would
        // be dealt only in part and the check for multiples of three would fail.
        MainManager::Instance().SetMap(MakeMap(Grid(249))->transform(), 1);
        std::map<int, int> count;
        for (const auto& d : *Heap().m_listBox)
            ++count[static_cast<int>(d->type)];
        ASSERT_EQ(count.size(), 14u);
        for (auto [kind, n] : count) {
            EXPECT_LT(kind, 14);
            EXPECT_GE(n, 3);
            EXPECT_EQ(n % 3, 0) << "kind " << kind;
        }
    }
}

TEST(BoxHandle, LevelOneDrawsItsExtraGroupsFromEveryKind) {
    // The first 14 groups give each kind one; the other 69 are drawn from all 14 kinds alike, so
    // over a few seeds every kind, the last one too, gets one more group somewhere.
    const auto& row = CommonHandle::LevelData.at(1);
    const int kinds = row[CommonHandle::kKinds];
    std::set<int> gotMore;
    // One seed misses a given kind with a chance of (13/14)^69, about 0.6 %, so the results of
    // five seeds are pooled.
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        GameHarness game(GameHarness::Options{.seed = seed});
        MainManager::Instance().SetMap(MakeMap(Grid(249))->transform(), 1);
        std::map<int, int> count;
        for (const auto& d : *Heap().m_listBox)
            ++count[static_cast<int>(d->type)];
        for (auto [kind, n] : count)
            if (n > 3) gotMore.insert(kind);
    }
    std::set<int> every;
    for (int k = 0; k < kinds; ++k)
        every.insert(k);
    // If the upper bound of the draw were one too low, kind 13 would stay at its single group and
    // be absent from gotMore.
    EXPECT_EQ(gotMore, every);
}

TEST(BoxHandle, ASeedDealsTheHeapThatErasingFromTheListDealt) {
    struct Case {
        int level;
        int items;
        std::uint64_t seed;
    };
    for (Case c : {Case{0, 18, 1}, Case{0, 18, 7}, Case{1, 249, 1}, Case{1, 249, 42}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", seed " << c.seed);
        GameHarness game(GameHarness::Options{.seed = c.seed});
        // A copy, taken after the harness has started and before SetMap draws from the shared
        // generator. Both dealings thus begin at the same state; taken any later, the copy would
        // be ahead.
        engine::Random before = engine::random();
        MainManager::Instance().SetMap(MakeMap(Grid(c.items))->transform(), c.level);
        std::vector<BoxType> dealt;
        for (const auto& d : *Heap().m_listBox)
            dealt.push_back(d->type);
        EXPECT_EQ(dealt, DealByErasing(c.level, dealt.size(), before));
    }
}

TEST(BoxHandle, HeightLayers) {
    struct Case {
        float y;
        int layer;
    };
    // A layer is 0.4 high and includes its lower edge: 1.25 / 0.4 is 3.125, so layer 3. There are
    // 50 layers, so 19.99 falls in the last one, 49, while 20.0 and heights below zero give -1.
    for (Case c : {Case{0.0f, 0}, Case{0.39f, 0}, Case{0.4f, 1}, Case{0.79f, 1}, Case{0.8f, 2},
                   Case{1.25f, 3}, Case{19.99f, 49}, Case{20.0f, -1}, Case{-0.01f, -1}})
        EXPECT_EQ(BoxHandle::LayerOf(c.y), c.layer) << c.y;
}

TEST(BoxHandle, HigherItemsCloserThanTheReachCoverLowerOnes) {
    GameHarness game;
    // item0 (layer 3) over item1 (layer 1) at 0.76 apart covers it; item2 at 0.77 does not;
    // item3 shares item0's layer and is never covered by it.
    MainManager::Instance().SetMap(MakeMap({{0, 1.3f, 0},
                                            {0.76f, 0.5f, 0.76f},
                                            {-0.77f, 0.5f, 0},
                                            {0.5f, 1.3f, 0.5f},
                                            {9, 0.1f, 9},
                                            {9, 0.1f, 8},
                                            {8, 0.1f, 9},
                                            {8, 0.1f, 8},
                                            {7, 0.1f, 7},
                                            {7, 0.1f, 6},
                                            {6, 0.1f, 7},
                                            {6, 0.1f, 6},
                                            {5, 0.1f, 5},
                                            {5, 0.1f, 4},
                                            {4, 0.1f, 5},
                                            {4, 0.1f, 4},
                                            {3, 0.1f, 3},
                                            {3, 0.1f, 2}})
                                       ->transform(),
                                   0);
    const auto& items = *Heap().m_listBox;
    // The reach is measured along x and z separately: item1 is 0.76 from item0 on both axes, about
    // 1.07 in a straight line, and is still covered, while item2 is clear at 0.77 on x alone.
    EXPECT_EQ(items[1]->CoveredNum, 2); // item0 and item3
    EXPECT_EQ(items[2]->CoveredNum, 0);
    EXPECT_EQ(items[3]->CoveredNum, 0);
    // The link is kept on both sides: Cover lists the items lying beneath, and CoveredNum counts
    // those lying above. Cover is a pointer, so it is asserted before it is read.
    ASSERT_TRUE(items[0]->Cover);
    EXPECT_EQ(*items[0]->Cover, std::vector<BoxData3DPtr>{items[1]});
    EXPECT_EQ(ColorOf(*items[1]), glm::vec4(0.3f, 0.3f, 0.3f, 1));
    EXPECT_EQ(ColorOf(*items[0]), glm::vec4(1));
    EXPECT_EQ(ColorOf(*items[2]), glm::vec4(1));
    // m_levelData is indexed by layer; item0 and item3, both at height 1.3, make up layer 3.
    EXPECT_EQ((*Heap().m_levelData)[3].size(), 2u);
}

TEST(BoxHandle, AnItemCoveredOnceOneLayerDownIsDarkened) {
    GameHarness game;
    // item0 (layer 1) lies straight over item1 (layer 0).
    MainManager::Instance().SetMap(MakeMap({{2, 0.5f, 2}, {2, 0.1f, 2}})->transform(), 0);
    const auto& items = *Heap().m_listBox;
    // Two items against a pool of 18: the deal stops at the items, so a small map is allowed even
    // though its kinds form no triples.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]->CoveredNum, 1);
    EXPECT_EQ(ColorOf(*items[1]), glm::vec4(0.3f, 0.3f, 0.3f, 1));
    EXPECT_EQ(items[0]->CoveredNum, 0);
    EXPECT_EQ(ColorOf(*items[0]), glm::vec4(1));
}

TEST(BoxHandle, AMapWithoutBoxGivesAnEmptyHeap) {
    GameHarness game;
    engine::SceneObject* map = engine::world().CreateObject("Map");
    MainManager::Instance().SetMap(map->transform(), 0);
    // An empty heap still has its list; only RemoveMap takes the list away, so code reading it
    // must tell a null list from an empty one.
    EXPECT_TRUE(Heap().m_listBox->empty());
    EXPECT_FALSE(Heap().m_isRuning);
    EXPECT_EQ(MainManager::Instance().State(), GameState::Stop);
    MainManager::Instance().RemoveMap();
    EXPECT_FALSE(Heap().m_listBox);
}

TEST(BoxHandle, TheTapLockLastsTwoTenthsOfASecondAtAnyStep) {
    // The frames are the first whole number to reach 0.2 s: 12 / 60 is exactly 0.2, while at 1/64
    // twelve frames give 0.1875 and a thirteenth is needed.
    for (auto [step, frames] : {std::pair{1.0 / 60.0, 12}, std::pair{1.0 / 64.0, 13}}) {
        SCOPED_TRACE(step);
        GameHarness game(GameHarness::Options{.step = step});
        MainManager::Instance().SetMap(MakeMap(Grid(18))->transform(), 0);
        BoxHandle& h = Heap();
        h.ClickBox(nullptr); // hits no item, but locks
        game->Step(frames - 1);
        // A refused tap must not restart the lock, or the tap one frame later would be refused as
        // well. The wait time counts down, so a value below kTapLock shows that it was left alone.
        h.ClickBox(nullptr);
        EXPECT_LT(h.m_waitTime, BoxHandle::kTapLock); // refused: the lock runs on
        game->Step(1);
        h.ClickBox(nullptr);
        EXPECT_EQ(h.m_waitTime, BoxHandle::kTapLock); // taken, and locked anew
    }
}

TEST(BoxHandle, TheHeapIsWonOnlyOnceNothingIsStillFlyingToTheBar) {
    GameHarness game;
    MainManager& mm = MainManager::Instance();
    mm.SetMap(MakeMap(Grid(3))->transform(), 0);
    for (const BoxData3DPtr& item : *Heap().m_listBox)
        item->activity = false; // all three taken
    mm.SetState(GameState::Runtime);
    // Items leave the heap when tapped but reach the bar later. Without this count the level would
    // be won while the last one is still in flight, before the bar has taken it in.
    mm.BoxFaying = 1; // the last still on its way
    mm.CheckWin();
    EXPECT_EQ(mm.State(), GameState::Runtime);
    mm.BoxFaying = 0;
    mm.CheckWin();
    EXPECT_EQ(mm.State(), GameState::Stop);
}
