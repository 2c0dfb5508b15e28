// The level maps as the game loads them: what each item is made of, where it lies, and whether
// the heap plays as a heap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/mesh_renderer.h"
#include "engine/physics.h"
#include "engine/resources.h"
#include "support/game_harness.h"

using testing_support::GameHarness;

namespace {

// One item of the heap cut down to what the covering rule needs: its world x and z, and the layer
// that LayerOf finds for its height.
struct PlacedItem {
    float x = 0.0f;
    float z = 0.0f;
    int layer = 0;
};

// The game's own reading of a height: cut to tenths, then into layers 0.4 thick, in floats.
int LayerOf(float y) {
    // A height of 0.85 is cut to 0.8 and gives layer 2, while 0.79 is cut to 0.7 and gives 0.7 /
    // 0.4 = 1.75, so layer 1.
    const float tenths = std::floor(y * 10.0f) / 10.0f;
    return static_cast<int>(std::floor(tenths / 0.4f));
}

// An upper item counts from whatever higher layer, not just the next one, and both axes must be
// close. Items 0.5 apart in x and in z cover; 0.8 apart in x alone do not.
bool Covers(const PlacedItem& upper, const PlacedItem& lower) {
    return upper.layer > lower.layer && std::abs(upper.x - lower.x) < 0.77f &&
           std::abs(upper.z - lower.z) < 0.77f;
}

// Takes and returns indices into `items`, in the order of `left`. Items absent from `left` no
// longer cover anything, so calling it again after a removal shows what that removal uncovered. An
// item cannot cover itself, as its layer is not above its own.
std::vector<std::size_t> FreeAmong(const std::vector<PlacedItem>& items,
                                   const std::vector<std::size_t>& left) {
    std::vector<std::size_t> free;
    for (std::size_t lower : left)
        if (std::none_of(left.begin(), left.end(),
                         [&](std::size_t u) { return Covers(items[u], items[lower]); }))
            free.push_back(lower);
    return free;
}

// The untouched heap as FreeAmong expects it: the indices 0 to size - 1 in rising order.
std::vector<std::size_t> All(const std::vector<PlacedItem>& items) {
    std::vector<std::size_t> all(items.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    return all;
}

// While more items than this remain, the heap must offer at least this many free ones.
constexpr int kSlots = 7;

struct MapCase {
    const char* path;
    // The name expected on the built root, also used to name the test instance, so it must be
    // unique and made of characters gtest accepts.
    const char* root;
    std::size_t used; // the level deals kinds onto this many first items of "Box"
    int minLayers;
    int maxLayers;
    double minCoveredShare;
    std::size_t minFree;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const MapCase& c, std::ostream* os) {
    *os << c.path;
}

// For Map1, a quarter of 18 is 4.5, so at least 5 items start covered, and at least 6 must be
// free. For Map2, 0.75 of 249 is 186.75, so at least 187 start covered, which leaves between 10
// and 62 free.
const MapCase kMaps[] = {
    {"Map/Map1", "Map1", 18, 2, 3, 0.25, 6},
    {"Map/Map2", "Map2", 249, 8, 14, 0.75, 10},
};

class MapLayout : public ::testing::TestWithParam<MapCase> {
protected:
    // Builds the map's tree and records its first `used` items. A fatal failure here makes gtest
    // skip the test body, so the tests can use root_ and box_ without checking them again.
    void SetUp() override {
        auto t = game_->engine().resources().Load<engine::Template>(GetParam().path);
        ASSERT_TRUE(t) << GetParam().path << " is missing";
        std::string error;
        root_ = game_->engine().resources().Build(t->tree(), false, &error);
        ASSERT_TRUE(root_) << error;
        box_ = root_->FindChild("Box");
        ASSERT_NE(box_, nullptr);
        // "Box" may hold more children than are dealt. The collider test walks through all of
        // them, the layout tests only through those recorded in items_.
        ASSERT_GE(static_cast<std::size_t>(box_->childCount()), GetParam().used);
        for (std::size_t i = 0; i < GetParam().used; ++i) {
            const glm::vec3 p = box_->child(static_cast<int>(i))->transform()->position();
            items_.push_back({p.x, p.z, LayerOf(p.y)});
        }
    }

    // Declared first, so destroyed last: the tree owned by root_ goes while the game still exists.
    // box_ only points into that tree.
    GameHarness game_;
    std::unique_ptr<engine::SceneObject> root_;
    engine::SceneObject* box_ = nullptr;
    std::vector<PlacedItem> items_;
};

TEST_P(MapLayout, EveryItemIsATileWithACollider) {
    EXPECT_EQ(root_->name(), GetParam().root);
    for (int i = 0; i < box_->childCount(); ++i) {
        SCOPED_TRACE(box_->child(i)->name());
        const float y = box_->child(i)->transform()->localPosition().y;
        EXPECT_TRUE(y >= 0.0f && y < 20.0f) << "height " << y;
        engine::SceneObject* tile = box_->child(i)->FindChild("box:box_0");
        ASSERT_NE(tile, nullptr);
        auto* renderer = tile->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->mesh, "box");
        EXPECT_EQ(tile->transform()->localScale(), glm::vec3(0.95f, 0.35f, 0.95f));
        // A tap takes the collider's parent as the item.
        engine::SceneObject* collider = box_->child(i)->FindChild("collider");
        ASSERT_NE(collider, nullptr);
        EXPECT_EQ(collider->transform()->localScale(), glm::vec3(0.95f, 0.35f, 0.95f));
        EXPECT_EQ(collider->layer(), 8);
        auto* box = collider->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        // With a size of one, the collider's extent comes from its scale alone, which was just
        // checked to equal the tile's.
        EXPECT_EQ(box->size, glm::vec3(1.0f));
    }
}

TEST_P(MapLayout, ItemsFitTheScreenAndLieApartWithinALayer) {
    std::set<int> layers;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const PlacedItem& a = items_[i];
        SCOPED_TRACE("item" + std::to_string(i));
        layers.insert(a.layer);
        // A height below 20 stays under this limit: 19.9 / 0.4 = 49.75, so layer 49 at most.
        EXPECT_TRUE(a.layer >= 0 && a.layer < 50) << a.layer;
        EXPECT_TRUE(std::abs(a.x) <= 4.3f && a.z >= -5.0f && a.z <= 8.5f) << a.x << ", " << a.z;
        for (std::size_t j = i + 1; j < items_.size(); ++j) {
            const PlacedItem& b = items_[j];
            if (a.layer != b.layer) continue;
            // Being 0.95, a tile's width, apart on one axis is enough, hence the larger of the two
            // distances. Items 0.95 apart in x and level in z pass; 0.9 apart on both axes fail.
            EXPECT_GE(std::max(std::abs(a.x - b.x), std::abs(a.z - b.z)), 0.95f) << "and item" << j;
        }
    }
    RecordProperty("layers", static_cast<int>(layers.size()));
    EXPECT_GE(static_cast<int>(layers.size()), GetParam().minLayers);
    EXPECT_LE(static_cast<int>(layers.size()), GetParam().maxLayers);
}

TEST_P(MapLayout, MostItemsStartCoveredWithFreeOnesAllRound) {
    const std::vector<std::size_t> free = FreeAmong(items_, All(items_));
    const double covered = 1.0 - static_cast<double>(free.size()) / static_cast<double>(items_.size());
    EXPECT_GE(covered, GetParam().minCoveredShare);
    EXPECT_LT(covered, 1.0);
    EXPECT_GE(free.size(), GetParam().minFree);

    // Free items in every quarter around the heap's middle, not bunched on one peak.
    float midX = 0.0f;
    float midZ = 0.0f;
    for (const PlacedItem& it : items_) {
        midX += it.x / static_cast<float>(items_.size());
        midZ += it.z / static_cast<float>(items_.size());
    }
    // Quarters are numbered 0 to 3: one for the larger x, plus two for the larger z. An item
    // exactly on a middle line counts for no quarter.
    std::set<int> quarters;
    for (std::size_t i : free)
        if (items_[i].x != midX && items_[i].z != midZ)
            quarters.insert((items_[i].x > midX ? 1 : 0) + (items_[i].z > midZ ? 2 : 0));
    EXPECT_EQ(quarters.size(), 4u);
}

TEST_P(MapLayout, TakingTheHighestFreeItemEmptiesTheHeapWithChoiceToTheEnd) {
    std::vector<std::size_t> left = All(items_);
    while (!left.empty()) {
        // Worked out anew on each turn, since the last removal may have uncovered items.
        const std::vector<std::size_t> free = FreeAmong(items_, left);
        // Also guards the max_element below, whose result is dereferenced and would be the end
        // iterator for an empty list.
        ASSERT_FALSE(free.empty()) << left.size() << " items left, none free";
        // A player always sees at least a full bar's worth of items to choose from.
        if (left.size() > kSlots) {
            ASSERT_GE(free.size(), std::size_t{kSlots}) << left.size() << " items left";
        }
        // Among equals max_element gives the first, and `left` stays in rising order, so ties go
        // to the lowest index and the run is repeatable.
        const std::size_t top =
            *std::max_element(free.begin(), free.end(), [&](std::size_t a, std::size_t b) {
                return items_[a].layer < items_[b].layer;
            });
        left.erase(std::find(left.begin(), left.end(), top));
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, MapLayout, ::testing::ValuesIn(kMaps),
                         [](const auto& info) { return std::string(info.param.root); });

} // namespace
