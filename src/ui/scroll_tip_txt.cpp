/*
 * Shows one random line of text and slides it to an end point, then hands its object back to the
 * pool. Configure supplies the text, the end point and the amounts; OnEnable picks an id and an
 * amount, writes the line and starts the tween. OnDisable kills that tween, so a pooled object
 * carries no old movement into its next use.
 */
#include "ui/scroll_tip_txt.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/ui/text.h"
#include "shell/pool_manager.h"

// The copy looks up its text relative to its own object, and move_ is left at its default so that
// the two objects do not share a tween.
ScrollTipTxt::ScrollTipTxt(const ScrollTipTxt& other)
    : engine::ComponentOf<ScrollTipTxt, engine::Behaviour>(other),
      selfTxt(other.selfTxt.CopyFor(other.gameObject())), endPos(other.endPos), count(other.count) {}

void ScrollTipTxt::Configure(const nlohmann::json& j, const engine::PathResolver& paths) {
    selfTxt.Set(engine::ResolveComponent<engine::Text>(j, "selfTxt", paths));
    endPos = engine::ResolveComponent<engine::Transform>(j, "endPos", paths, kind());
    if (auto it = j.find("count"); it != j.end()) {
        std::vector<std::int32_t> amounts;
        if (it->is_array())
            for (const auto& v : *it)
                if (v.is_number_integer()) amounts.push_back(v.get<std::int32_t>());
        // One bad entry rejects the whole list: [150, "x"] yields one amount for two entries, so
        // the sizes differ and count keeps its previous values.
        if (!amounts.empty() && amounts.size() == it->size())
            count = std::move(amounts);
        else
            engine::log().Warning(
                "ScrollTipTxt: \"count\" is not a list of whole amounts; using 150, 200, 300");
    }
}

std::string ScrollTipTxt::Line(int id, std::int32_t amount) {
    return engine::texts().Format("main.cashOut",
                                  {{"id", std::to_string(id)}, {"amount", std::to_string(amount)}});
}

void ScrollTipTxt::OnEnable() {
    engine::Random& random = engine::random();
    const int id = random.Range(100000, 300000);
    const std::int32_t amount =
        count.empty() ? 0 : count[static_cast<std::size_t>(random.Range(0, int(count.size())))];
    engine::Text* text = selfTxt.Get(gameObject());
    if (!text) text = gameObject()->GetComponent<engine::Text>();
    if (text) text->text = Line(id, amount);

    // With no end point the target is the current position, so the tween still runs its six
    // seconds and the object still returns to the pool.
    glm::vec3 to = transform()->position();
    if (engine::Transform* end = endPos.get())
        to = end->position();
    else
        engine::log().Warning("ScrollTipTxt on " + gameObject()->path() + " has no end point; it stays put");
    move_ = engine::engine()
                .tweens()
                .Move(transform(), to, kScrollSeconds)
                .SetEase(engine::Ease::Linear)
                .OnComplete(engine::Callback::Bound(
                    this, [this] { PoolManager::Instance().Despawn(kPool, gameObject()); }));
}

void ScrollTipTxt::OnDisable() {
    // Put away early (or by its pool): the next wake starts a new scroll.
    move_.Kill();
}
