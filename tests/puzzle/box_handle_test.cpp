// Building a level's heap: items, kinds in triples, height layers, covers and darkening.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/engine.h"
#include "engine/mesh_renderer.h"
#include "puzzle/box_handle.h"
#include "puzzle/common_handle.h"
#include "puzzle/slot_bar.h"
#include "shell/main_manager.h"
#include "support/box_kinds.h"
#include "support/game_harness.h"
#include "ui/panel_main.h"
#include "ui/ui_manager.h"

using testing_support::GameHarness;

namespace {

// A map object as the level maps are made: "Box" holds items, each with a "box:box_0" mesh.
engine::SceneObject* MakeMap(const std::vector<glm::vec3>& items) {
    // Every test builds its GameHarness before coming here, since the objects go into the world
    // that engine::world() returns at that moment.
    engine::World& w = engine::world();
    engine::SceneObject* map = w.CreateObject("Map");
    engine::SceneObject* box = w.CreateObject("Box", map);
    // Creation order matters: the tests take m_listBox[i] to be items[i], which holds as long as
    // every height lies in a layer and the level deals enough items.
    for (std::size_t i = 0; i < items.size(); ++i) {
        engine::SceneObject* item = w.CreateObject("item" + std::to_string(i), box);
        item->transform()->SetPosition(items[i]);
        w.CreateObject("box:box_0", item)->AddComponent<engine::MeshRenderer>()->mesh = "box";
    }
    return map;
}

// Ten to a row, one unit apart: i = 17 gives (7, 0.1, 1). All heights fall in layer 0, so no item
// of a grid covers another and the deal can be tested on its own.
std::vector<glm::vec3> Grid(int count) {
    std::vector<glm::vec3> out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(static_cast<float>(i % 10), 0.1f, static_cast<float>(i / 10));
    return out;
}

// Looked up anew on each call, so a test that builds one harness per seed reads the heap of the
// current one.
BoxHandle& Heap() {
    return *MainManager::Instance().BH;
}

// The dealing as first written: a list of triples, each draw erased from it.
std::vector<BoxType> DealByErasing(int level, std::size_t items, engine::Random& random) {
    // The row is read with at(), so a level outside the table throws instead of reading past its
    // end.
    const auto& row = CommonHandle::LevelData.at(static_cast<std::size_t>(level));
    const int kinds = row[CommonHandle::kKinds];
    std::vector<BoxType> pool;
    // The first groups go to the kinds in turn and only the later ones use the generator. Level 0
    // has 6 groups over 3 kinds: 0, 1, 2, then three draws. These draws must all come before the
    // ones for the positions below, or the same seed would give another heap.
    for (int g = 0; g < row[CommonHandle::kGroups]; ++g) {
        const int k = g < kinds ? g : random.Range(0, kinds);
        // Three copies per group keep the count of each kind a multiple of three, however the
        // groups are drawn.
        pool.insert(pool.end(), 3, static_cast<BoxType>(k));
    }
    std::vector<BoxType> dealt;
    // Stops at whichever runs out first, the places or the pool, so a small map gets a part of the
    // pool and a large one leaves places without a kind.
    for (std::size_t i = 0; i < items && !pool.empty(); ++i) {
        // The upper bound of Range is exclusive, so j is a valid index as long as the pool is not
        // empty, which the loop condition ensures.
        const int j = random.Range(0, static_cast<int>(pool.size()));
        dealt.push_back(pool[static_cast<std::size_t>(j)]);
        // Erasing keeps the rest in order. Moving the last element into the gap would be quicker,
        // but later draws would then pick other kinds from the same seed.
        pool.erase(pool.begin() + j);
    }
    return dealt;
}

// Reads the colour of the material being drawn, where the cover state shows: 0.3 grey for a
// covered item, white for a free one.
glm::vec4 ColorOf(const BoxData3D& d) {
    return d.render->drawnMaterial()->color;
}

} // namespace

TEST(BoxHandle, LevelZeroDealsThreeKindsInTriplesAndHidesTheRest) {
    GameHarness game;
    // Two places more than the 6 × 3 = 18 items that level 0 deals, so that there is a rest to
    // hide.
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
    // Places beyond the deal get no kind and no entry in the list; their objects stay in the map
    // but are switched off.
    EXPECT_FALSE(map->Find("Box/item18")->activeSelf());
    EXPECT_FALSE(map->Find("Box/item19")->activeSelf());
    EXPECT_TRUE(h.m_isRuning);
    EXPECT_EQ(MainManager::Instance().State(), GameState::Runtime);
    // The logged number counts all twenty children of Box, not the eighteen that were dealt.
    EXPECT_TRUE(game.LogHas("子级长度:20"));
}

TEST(BoxHandle, LevelOneUsesFourteenKindsInTriples) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        // The harness is made inside the loop, so each seed starts from a fresh game and
        // generator.
        GameHarness game(GameHarness::Options{.seed = seed});
        MainManager::Instance().SetMap(MakeMap(Grid(249))->transform(), 1);
        std::map<int, int> count;
        for (const auto& d : *Heap().m_listBox)
            ++count[static_cast<int>(d->type)];
        // The map has 249 places, enough for all 83 groups, so no triple is cut short and the
        // checks on multiples of three hold.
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
    // Gathered over all seeds, because a single deal may well leave some kind with just its first
    // triple.
    std::set<int> gotMore;
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        GameHarness game(GameHarness::Options{.seed = seed});
        MainManager::Instance().SetMap(MakeMap(Grid(249))->transform(), 1);
        std::map<int, int> count;
        for (const auto& d : *Heap().m_listBox)
            ++count[static_cast<int>(d->type)];
        for (auto [kind, n] : count)
            if (n > 3) gotMore.insert(kind);
    }
    // Kinds are numbered from 0, so the full set is 0 to kinds - 1. A draw that stopped one short
    // would leave the last number out of gotMore and fail the comparison.
    std::set<int> every;
    for (int k = 0; k < kinds; ++k)
        every.insert(k);
    EXPECT_EQ(gotMore, every);
}

TEST(BoxHandle, ASeedDealsTheHeapThatErasingFromTheListDealt) {
    struct Case {
        int level;
        int items;
        std::uint64_t seed;
    };
    // The item counts are exactly three times the groups of their level, so both ways of dealing
    // empty the whole pool.
    for (Case c : {Case{0, 18, 1}, Case{0, 18, 7}, Case{1, 249, 1}, Case{1, 249, 42}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", seed " << c.seed);
        GameHarness game(GameHarness::Options{.seed = c.seed});
        // A copy of the generator, taken after the harness has seeded it and before SetMap draws
        // from it. The reference deal then replays the same numbers; a copy taken after SetMap
        // would start too late in the sequence.
        engine::Random before = engine::random();
        MainManager::Instance().SetMap(MakeMap(Grid(c.items))->transform(), c.level);
        std::vector<BoxType> dealt;
        for (const auto& d : *Heap().m_listBox)
            dealt.push_back(d->type);
        // The lists are compared element by element, so it is not enough that the kinds are
        // equally frequent: each place must get the same one.
        EXPECT_EQ(dealt, DealByErasing(c.level, dealt.size(), before));
    }
}

TEST(BoxHandle, HeightLayers) {
    struct Case {
        float y;
        int layer;
    };
    for (Case c : {Case{0.0f, 0}, Case{0.39f, 0}, Case{0.4f, 1}, Case{0.79f, 1}, Case{0.8f, 2},
                   Case{1.25f, 3}, Case{19.99f, 49}, Case{20.0f, -1}, Case{-0.01f, -1}})
        EXPECT_EQ(BoxHandle::LayerOf(c.y), c.layer) << c.y;
}

// The reach applies to x and z separately, not to the straight distance: item1 is 0.76 off on both
// axes, about 1.07 away in a line, and is still covered. The items from the fifth on only fill the
// level up to 18; they lie too far off to take part.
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
    EXPECT_EQ(items[1]->CoveredNum, 2); // item0 and item3
    EXPECT_EQ(items[2]->CoveredNum, 0);
    EXPECT_EQ(items[3]->CoveredNum, 0);
    // Cover is a pointer, so it is checked with ASSERT before the next line reads through it.
    ASSERT_TRUE(items[0]->Cover);
    // The two sides of a cover are kept apart: Cover lists the items beneath this one, while
    // CoveredNum counts those above it.
    EXPECT_EQ(*items[0]->Cover, std::vector<BoxData3DPtr>{items[1]});
    EXPECT_EQ(ColorOf(*items[1]), glm::vec4(0.3f, 0.3f, 0.3f, 1));
    EXPECT_EQ(ColorOf(*items[0]), glm::vec4(1));
    EXPECT_EQ(ColorOf(*items[2]), glm::vec4(1));
    // The outer index is the layer. item0 and item3, both at 1.3, are the two in layer 3.
    EXPECT_EQ((*Heap().m_levelData)[3].size(), 2u);
}

TEST(BoxHandle, AnItemCoveredOnceOneLayerDownIsDarkened) {
    GameHarness game;
    // item0 (layer 1) lies straight over item1 (layer 0).
    MainManager::Instance().SetMap(MakeMap({{2, 0.5f, 2}, {2, 0.1f, 2}})->transform(), 0);
    const auto& items = *Heap().m_listBox;
    // Level 0 would deal 18, but the heap is only as large as the number of places in the map.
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
    // The list exists and is empty here, whereas after RemoveMap below the pointer itself is null.
    // Code that reads the list has to allow for both.
    EXPECT_TRUE(Heap().m_listBox->empty());
    EXPECT_FALSE(Heap().m_isRuning);
    EXPECT_EQ(MainManager::Instance().State(), GameState::Stop);
    MainManager::Instance().RemoveMap();
    EXPECT_FALSE(Heap().m_listBox);
}

TEST(BoxHandle, TheTapLockLastsTwoTenthsOfASecondAtAnyStep) {
    // The frame counts are 0.2 s divided by the step, rounded up: 0.2 × 60 = 12, and 0.2 × 64 =
    // 12.8, so 13.
    for (auto [step, frames] : {std::pair{1.0 / 60.0, 12}, std::pair{1.0 / 64.0, 13}}) {
        SCOPED_TRACE(step);
        GameHarness game(GameHarness::Options{.step = step});
        MainManager::Instance().SetMap(MakeMap(Grid(18))->transform(), 0);
        BoxHandle& h = Heap();
        h.ClickBox(nullptr); // hits no item, but locks
        // One frame short of the end: 11/60 = 0.183 s or 12/64 = 0.1875 s have passed, so a little
        // of the lock is left.
        game->Step(frames - 1);
        h.ClickBox(nullptr);
        // m_waitTime runs down from kTapLock. A refused tap must not set it back, or quick tapping
        // would keep the heap locked for good.
        EXPECT_LT(h.m_waitTime, BoxHandle::kTapLock); // refused: the lock runs on
        game->Step(1);
        h.ClickBox(nullptr);
        EXPECT_EQ(h.m_waitTime, BoxHandle::kTapLock); // taken, and locked anew
    }
}

TEST(BoxHandle, TheHeapIsWonOnlyOnceNothingIsStillFlyingToTheBar) {
    GameHarness game;
    MainManager& mm = MainManager::Instance();
    // Three items make the smallest heap that is a whole triple.
    mm.SetMap(MakeMap(Grid(3))->transform(), 0);
    // The flags are cleared by hand, so no item really flies and BoxFaying can be set freely
    // below.
    for (const BoxData3DPtr& item : *Heap().m_listBox)
        item->activity = false; // all three taken
    // Set explicitly, so that the Stop at the end can only come from CheckWin.
    mm.SetState(GameState::Runtime);
    mm.BoxFaying = 1; // the last still on its way
    mm.CheckWin();
    EXPECT_EQ(mm.State(), GameState::Runtime);
    mm.BoxFaying = 0;
    mm.CheckWin();
    EXPECT_EQ(mm.State(), GameState::Stop);
}

namespace {

// A heap of the given items and kinds in a running level, with the in-level panel's bar to
// take what the skills send it.
class SkillHeap : public ::testing::Test {
protected:
    struct Placed {
        glm::vec3 pos;
        BoxType kind;
    };
    void Build(const std::vector<Placed>& items) {
        // The panel has to be open before a skill is used, because its bar receives the items that
        // fly off.
        ASSERT_NE(UIManager::Instance().ShowPanel<PanelMain>(panelLevel::Normal), nullptr);
        std::vector<glm::vec3> at;
        for (const Placed& p : items)
            at.push_back(p.pos);
        MainManager::Instance().SetMap(MakeMap(at)->transform(), 0);
        // Holds only for at most 18 items, all with heights in a layer; otherwise the list would
        // be shorter and its indices would no longer match those given.
        ASSERT_EQ(Heap().m_listBox->size(), items.size());
        // SetMap has dealt random kinds, which are replaced here. Type and material must change
        // together, because the picture is chosen from the type and a test compares the two.
        for (std::size_t i = 0; i < items.size(); ++i) {
            BoxData3D& d = *(*Heap().m_listBox)[i];
            d.type = items[i].kind;
            d.render->SetMaterial(
                engine::resources().Load<engine::Material>("Materials/" + BoxTypeName(d.type)));
        }
        // Covers and darkening as the level starts, for the kinds just given.
        MainManager::Instance().ClearBox({});
    }
    // A reference to the live item, not a copy: read after a skill, it shows the new state. Values
    // needed for a comparison must be saved beforehand.
    const BoxData3D& At(std::size_t i) const { return *(*Heap().m_listBox)[i]; }
    // The items the find took, by index.
    std::vector<std::size_t> Taken() const {
        // The indices come out in ascending order whatever the order of taking, so this tells
        // which items went but not which went first.
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i < Heap().m_listBox->size(); ++i)
            if (!At(i).activity) out.push_back(i);
        return out;
    }
    // The find needs only a kind to look for, so a bare item that is not part of the heap carries
    // it.
    void Find(BoxType kind, int wanted) {
        auto asked = std::make_shared<BoxData3D>();
        asked->type = kind;
        MainManager::Instance().FindBox(asked, wanted);
    }

    // A member, so the game is running before Build is called and ends only after the test body.
    GameHarness game_;
};

using namespace box_kinds;

TEST_F(SkillHeap, FindReachesTheBottomLayerAndTakesCoveredItems) {
    // The last two A1 lie on layer 0, each under a B1 of layer 2.
    Build({{{0, 0.1f, 0}, A1},
           {{3, 0.1f, 0}, A1},
           {{0, 0.9f, 0}, B1},
           {{3, 0.9f, 0}, B1},
           {{6, 0.9f, 0}, B1},
           {{6, 1.7f, 3}, C1}});
    // These checks make sure the setup really is the hard case, bottom layer and covered, before
    // the find is tried.
    ASSERT_EQ(BoxHandle::LayerOf(At(0).OriginPos.y), 0);
    ASSERT_GT(At(0).CoveredNum, 0);
    ASSERT_GT(At(1).CoveredNum, 0);
    Find(A1, 2);
    EXPECT_EQ(Taken(), (std::vector<std::size_t>{0, 1}));
    // Taking clears activity at once, while the item is still in the air; flying and BoxFaying
    // mark the time until it lands.
    EXPECT_TRUE(At(0).flying);
    EXPECT_TRUE(At(1).flying);
    EXPECT_EQ(MainManager::Instance().BoxFaying, 2);
    // The slots are read only after the flight, with 0.05 s to spare so that the last step is
    // surely past its end.
    game_->Seconds(BoxHandle::kFlightSeconds + 0.05);
    const PanelBoxHandle& bar = *UIManager::Instance().GetPanel<PanelMain>()->boxHandle;
    EXPECT_EQ(bar.m_listBox[0].type, A1);
    EXPECT_EQ(bar.m_listBox[1].type, A1);
}

TEST_F(SkillHeap, FindTakesTheHighestLayersFirstInListOrderWithinALayer) {
    // A1 on layers 0, 3, 5 and 3, in that list order; the first layer-3 one is covered by the
    // C1 of layer 4.
    Build({{{0, 0.1f, 0}, A1},
           {{3, 1.3f, 0}, A1},
           {{6, 2.1f, 0}, A1},
           {{9, 1.3f, 0}, A1},
           {{3, 1.7f, 0}, C1},
           {{9, 0.1f, 6}, B1}});
    ASSERT_EQ(BoxHandle::LayerOf(At(2).OriginPos.y), 5);
    ASSERT_GT(At(1).CoveredNum, 0);
    Find(A1, 2);
    // The layer 5 item goes first, then the first of the two on layer 3, although it is covered.
    // Taken sorts by index, hence 1 before 2.
    EXPECT_EQ(Taken(), (std::vector<std::size_t>{1, 2}));

    // One more wanted: the other layer-3 item, before the one on layer 0.
    game_->Seconds(BoxHandle::kFlightSeconds + 0.05);
    Find(A1, 1);
    EXPECT_EQ(Taken(), (std::vector<std::size_t>{1, 2, 3}));
}

TEST_F(SkillHeap, ShuffleKeepsKindsAndPlacesAndDarkensByCoverAgain) {
    // Five items over ten, each upper one covering two lower ones: all ten lower ones are grey.
    std::vector<Placed> items;
    // Five of each kind in mixed order, so a shuffle has something to exchange.
    const BoxType kinds[] = {A1, B1, C1, B1, A1, C1, C1, A1, B1, A1, B1, C1, A1, B1, C1};
    for (int i = 0; i < 15; ++i) {
        const bool upper = i >= 10;
        // Lower items stand at x = 0, 2, 4, 6, 8 in the rows z = 0 and 1. Item 12 gets x = 4.5, z
        // = 0.5, which is half a unit from items 2 and 7 and 1.5 from the next pair.
        const float x = static_cast<float>(upper ? (i - 10) * 2 : i % 5 * 2) + (upper ? 0.5f : 0.0f);
        const float z = upper ? 0.5f : static_cast<float>(i / 5);
        items.push_back({{x, upper ? 0.9f : 0.1f, z}, kinds[i]});
    }
    Build(items);
    // One item taken before the shuffle keeps its kind.
    ASSERT_EQ(At(12).CoveredNum, 0);
    // The tap is given the mesh child, as a hit on the screen would be, and not the item object.
    // Item 12 is free, so it is taken and items 2 and 7 come free.
    MainManager::Instance().ClickBox(At(12).tran->Find("box:box_0"));
    ASSERT_FALSE(At(12).activity);
    game_->Seconds(BoxHandle::kFlightSeconds + 0.05);

    // Copied values, since the shuffle changes the items in place and references would show only
    // the new state.
    struct Before {
        BoxType kind;
        glm::vec3 pos;
        int covered;
        bool active;
    };
    std::vector<Before> before;
    // A multiset ignores places but keeps counts, so it stays equal exactly when the shuffle
    // neither loses nor invents a kind.
    std::multiset<BoxType> activeKinds;
    int grey = 0;
    for (const BoxData3DPtr& d : *Heap().m_listBox) {
        before.push_back({d->type, d->tran->position(), d->CoveredNum, d->activity});
        if (d->activity) activeKinds.insert(d->type);
        grey += d->activity && d->CoveredNum > 0 ? 1 : 0;
    }
    // Eight are expected, ten lower items less the two freed. Without grey items the colour check
    // below would prove little.
    ASSERT_GE(grey, 5) << "the fixture has covered items to darken";

    MainManager::Instance().BoxDisrupt();

    std::multiset<BoxType> after;
    int moved = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        const BoxData3D& d = At(i);
        EXPECT_EQ(d.tran->position(), before[i].pos);
        EXPECT_EQ(d.CoveredNum, before[i].covered);
        EXPECT_EQ(d.activity, before[i].active);
        if (!d.activity) {
            EXPECT_EQ(d.type, before[i].kind) << "only the heap is shuffled";
            continue;
        }
        after.insert(d.type);
        // Counts changed kinds, not changed partners: two items of one kind that swap leave no
        // trace here.
        moved += d.type != before[i].kind ? 1 : 0;
        EXPECT_EQ(d.render->drawnMaterial()->path, "Materials/" + BoxTypeName(d.type))
            << "the picture follows";
        // The grey belongs to the place and not to the kind, so it has to be applied again after
        // the picture has changed.
        EXPECT_EQ(ColorOf(d), d.CoveredNum > 0 ? glm::vec4(0.3f, 0.3f, 0.3f, 1) : glm::vec4(1));
    }
    EXPECT_EQ(after, activeKinds);
    EXPECT_GT(moved, 0) << "the kinds were shuffled";
}

} // namespace
