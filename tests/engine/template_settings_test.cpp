// What a template's component settings read: objects named by path, whole numbers in range.
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/json_util.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

class Paths : public PathResolver {
public:
    explicit Paths(SceneObject* root) : root_(root) {}
    SceneObject* Resolve(std::string_view path) const override {
        return path.empty() ? root_ : root_->Find(path);
    }

private:
    SceneObject* root_;
};

bool Warned(std::uint64_t since, const std::string& text) {
    for (const auto& e : log().Since(since))
        if (e.type == LogType::Warning && e.text == text) return true;
    return false;
}

} // namespace

// An empty path names nothing, not the template's root; only a path that finds no object is
// worth a warning, and only when the caller asks for one.
TEST(ResolveComponent, NamesTheComponentOfTheObjectAtATextPath) {
    testing_support::EngineFixture fx;
    SceneObject* root = world().CreateObject("Root");
    world().CreateObject("Plain", root);
    SceneObject* panel = world().CreateObject("Panel", root, true);
    SceneObject* inner = world().CreateObject("Inner", panel, true);
    const Paths paths(root);
    const RectTransform* none = nullptr;
    struct Case {
        nlohmann::json settings;
        const RectTransform* found;
        bool warned;
    };
    const Case cases[] = {
        {nlohmann::json::object(), none, false},
        {{{"box", 5}}, none, false},
        {{{"box", nullptr}}, none, false},
        {{{"box", ""}}, none, false},
        {{{"box", "Nowhere"}}, none, true},
        {{{"box", "Plain"}}, none, false}, // there, but with no rect
        {{{"box", "Panel"}}, static_cast<RectTransform*>(panel->transform()), false},
        {{{"box", "Panel/Inner"}}, static_cast<RectTransform*>(inner->transform()), false},
    };
    const std::string warning = "Holder: no object at \"Nowhere\" for box";
    for (const Case& c : cases) {
        std::uint64_t since = log().Count();
        EXPECT_EQ(ResolveComponent<RectTransform>(c.settings, "box", paths), c.found) << c.settings;
        EXPECT_FALSE(Warned(since, warning)) << c.settings;
        since = log().Count();
        EXPECT_EQ(ResolveComponent<RectTransform>(c.settings, "box", paths, "Holder"), c.found) << c.settings;
        EXPECT_EQ(Warned(since, warning), c.warned) << c.settings;
    }
}

// The settings store and the reward state file read whole numbers alike: past the int32 range,
// signed or not, a number is another type.
TEST(JsonUtil, IsInt32HoldsTheInt32RangeInEitherJsonType) {
    struct Case {
        nlohmann::json value;
        bool whole;
    };
    const Case cases[] = {
        {0, true},
        {2147483647, true},
        {-2147483648LL, true},
        {2147483648LL, false},
        {2147483648ULL, false},
        {-2147483649LL, false},
        {18446744073709551615ULL, false},
        {-9223372036854775807LL - 1, false},
        {2.0, false},
        {"7", false},
        {true, false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(json_util::IsInt32(c.value), c.whole) << c.value;
        EXPECT_EQ(json_util::IsInt32(nlohmann::ordered_json::parse(c.value.dump())), c.whole) << c.value;
    }
}
