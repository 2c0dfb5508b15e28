/*
 * Builds the simulated adverts from plain UI objects under a layer the caller passes in. Each Show
 * function first destroys the child of its own name, so a repeated request starts from a fresh
 * screen. The splash and the rewarded video carry a Countdown on their own screen object, which
 * drives their texts and their end. Button and countdown handlers keep engine::Ref handles and
 * test them before touching an object. Only the rewarded video reports back, through the callback
 * it is given.
 */
#include "sdk/host/advert_screens.h"

#include <algorithm>
#include <memory>

#include "engine/engine.h"
#include "sdk/host/countdown.h"
#include "sdk/host/host_texts.h"
#include "sdk/host/ui_build.h"

namespace sdk_host::adverts {
namespace {

using glm::vec2;

// In canvas units; used when the caller gives no height fraction.
constexpr float kBannerHeight = 160.0f;
constexpr double kSplashSeconds = 3.0;

// The small "Ad" tag every advert carries, as the rules for adverts ask.
void Badge(engine::SceneObject* parent, vec2 anchor, vec2 position) {
    engine::SceneObject* badge = ui::Box(parent, "Badge", anchor, position, vec2(120.0f, 56.0f));
    ui::Fill(badge, ui::kGold);
    // A small tag: its label takes all but a thin edge, so the text's full height fits.
    ui::Label(ui::Stretch(badge, "Text", 4.0f), texts::Get(texts::kAdvertBadge), 32, ui::kInk,
              engine::TextAnchor::MiddleCenter, true);
}

// An advert space: a grey area saying what it stands for.
void Space(engine::SceneObject* o, const std::string& label) {
    ui::Fill(o, ui::kAdvertGrey);
    ui::Label(ui::Stretch(o, "Text"), label, 40, glm::vec4(0.52f, 0.53f, 0.56f, 1.0f));
    Badge(o, vec2(0.0f, 1.0f), vec2(64.0f, -32.0f));
}

// Out-of-range values land on the nearest screen edge: 1200 gives 1.0 and -5 gives 0.0.
float Thousandths(int v) {
    return static_cast<float>(std::clamp(v, 0, 1000)) / 1000.0f;
}

} // namespace

void ShowBanner(engine::SceneObject* layer, float heightFraction) {
    ui::DestroyChild(layer, kBanner);
    engine::SceneObject* banner =
        ui::Span(layer, kBanner, vec2(0.0f), vec2(1.0f, std::max(0.0f, heightFraction)));
    // Without a fraction both anchors sit at the bottom, so the span has no height of its own. The
    // height then comes from sizeDelta, and the pivot on the lower edge makes the strip grow
    // upwards; a width delta of 0 keeps it as wide as the layer.
    if (heightFraction <= 0.0f) {
        auto* r = static_cast<engine::RectTransform*>(banner->transform());
        r->pivot = vec2(0.5f, 0.0f);
        r->sizeDelta = vec2(0.0f, kBannerHeight);
    }
    Space(banner, texts::Get(texts::kAdvertSpace));
}

void ShowNativeAd(engine::SceneObject* layer, int top, int left, int width, int height) {
    ui::DestroyChild(layer, kNativeAd);
    // The game measures from the top left; the canvas from the bottom left.
    const vec2 min(Thousandths(left), 1.0f - Thousandths(top + height));
    // Edges are added up before clamping, so a box that runs over the side is cut there, not
    // moved. Top 100, left 50, width 900 and height 300 give min (0.05, 0.6) and max (0.95, 0.9).
    const vec2 max(Thousandths(left + width), 1.0f - Thousandths(top));
    Space(ui::Span(layer, kNativeAd, min, max), texts::Get(texts::kAdvertSpace));
}

void ShowInterstitial(engine::SceneObject* layer, const std::string& label) {
    ui::DestroyChild(layer, kInterstitial);
    engine::SceneObject* screen = ui::Stretch(layer, kInterstitial);
    ui::Fill(screen, ui::kBackdrop);
    engine::SceneObject* card = ui::Box(screen, "Card", vec2(0.5f), vec2(0.0f), vec2(880.0f, 1000.0f));
    ui::Fill(card, ui::kWhite, ui::kPanelPicture);
    Badge(card, vec2(0.0f, 1.0f), vec2(150.0f, -100.0f));
    ui::Label(ui::Box(card, "Text", vec2(0.5f), vec2(0.0f, 40.0f), vec2(760.0f, 500.0f)), label, 52,
              ui::kInk);
    engine::Ref<engine::SceneObject> self(screen);
    ui::AddButton(card, "Close", texts::Get(texts::kClose), vec2(0.5f, 0.0f), vec2(0.0f, 130.0f),
                  vec2(360.0f, 130.0f), ui::kGrey, [self] {
                      if (self) engine::world().Destroy(self.get());
                  });
}

void ShowSplash(engine::SceneObject* layer) {
    ui::DestroyChild(layer, kSplash);
    engine::SceneObject* screen = ui::Stretch(layer, kSplash);
    ui::Fill(screen, glm::vec4(0.99f, 0.92f, 0.74f, 1.0f));
    ui::Label(ui::Box(screen, "Text", vec2(0.5f), vec2(0.0f), vec2(900.0f, 300.0f)),
              texts::Get(texts::kAdvertSpace), 72, ui::kInk, engine::TextAnchor::MiddleCenter, true);
    Badge(screen, vec2(0.0f, 1.0f), vec2(110.0f, -120.0f));
    engine::Ref<engine::SceneObject> self(screen);
    // Shared by the skip button and the end of the countdown; the test is there for whichever
    // comes second.
    auto close = [self] {
        if (self) engine::world().Destroy(self.get());
    };
    engine::Button* skip = ui::AddButton(screen, "Skip", texts::Get(texts::kSkip), vec2(1.0f, 1.0f),
                                         vec2(-150.0f, -120.0f), vec2(220.0f, 100.0f), ui::kGrey, close);
    // The button's own label doubles as the display of the seconds left.
    engine::Ref<engine::Text> label(skip->gameObject()->GetComponentInChildren<engine::Text>());
    // Begin ticks at once, so the plain skip text is replaced by the one for 3 seconds before this
    // function returns.
    screen->AddComponent<Countdown>()->Begin(
        kSplashSeconds,
        [label](int left) {
            if (label) label->text = texts::SkipCountdown(left);
        },
        close);
}

// The end of the countdown does not answer by itself: it only marks the video as watched and shows
// the claim button. The answer comes from a click on one of the two buttons.
void ShowReward(engine::SceneObject* layer, int seconds, std::function<void(const std::string&)> answer) {
    ui::DestroyChild(layer, kReward);
    engine::SceneObject* screen = ui::Stretch(layer, kReward);
    ui::Fill(screen, glm::vec4(0.07f, 0.07f, 0.10f, 1.0f));
    Badge(screen, vec2(0.0f, 1.0f), vec2(110.0f, -100.0f));
    ui::Label(ui::Box(screen, "Title", vec2(0.5f), vec2(0.0f, 320.0f), vec2(960.0f, 120.0f)),
              texts::Get(texts::kRewardTitle), 64, ui::kWhite, engine::TextAnchor::MiddleCenter, true);
    ui::Label(ui::Box(screen, "Body", vec2(0.5f), vec2(0.0f, 120.0f), vec2(940.0f, 240.0f)),
              texts::Get(texts::kRewardBody), 36, glm::vec4(0.80f, 0.82f, 0.86f, 1.0f));
    engine::Ref<engine::Text> countdown(
        ui::Label(ui::Box(screen, "Countdown", vec2(0.5f), vec2(0.0f, -120.0f), vec2(900.0f, 100.0f)), "", 48,
                  ui::kWhite));

    // One answer, whichever button comes first; the screen goes with it.
    struct State {
        bool watched = false;
        bool answered = false;
    };
    // Shared, because each button and the countdown hold their own copies of the handlers and must
    // still see the same two flags.
    auto state = std::make_shared<State>();
    engine::Ref<engine::SceneObject> self(screen);
    auto finish = [state, self, answer = std::move(answer)](const std::string& result) {
        if (state->answered) return;
        // Set before `answer` runs, so a second call made meanwhile returns at the top.
        state->answered = true;
        if (self) engine::world().Destroy(self.get());
        answer(result);
    };
    // The result is chosen at the click: closing after the countdown has ended still counts as
    // "success".
    ui::AddButton(screen, "Close", texts::Get(texts::kClose), vec2(1.0f, 1.0f), vec2(-150.0f, -100.0f),
                  vec2(220.0f, 100.0f), ui::kGrey,
                  [state, finish] { finish(state->watched ? "success" : "close"); });
    engine::Button* claim =
        ui::AddButton(screen, "Claim", texts::Get(texts::kClaim), vec2(0.5f), vec2(0.0f, -320.0f),
                      vec2(560.0f, 150.0f), ui::kGold, [finish] { finish("success"); });
    engine::Ref<engine::SceneObject> claimObject(claim->gameObject());
    // Must come before Begin. With `seconds` at 0, Begin runs its end handler at once and shows
    // the button; hiding it afterwards would leave it hidden for good.
    claimObject->SetActive(false);

    screen->AddComponent<Countdown>()->Begin(
        seconds,
        [countdown](int left) {
            if (countdown)
                countdown->text = left > 0 ? texts::RewardCountdown(left) : texts::Get(texts::kRewardReady);
        },
        [state, claimObject] {
            state->watched = true;
            if (claimObject) claimObject->SetActive(true);
        });
}

} // namespace sdk_host::adverts
