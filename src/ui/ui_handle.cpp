/*
 * Logs each advert request and passes it on to ZoGame. The express advert alone needs preparation:
 * Calculation_ converts the adBox rectangle from canvas units into thousandths of the screen,
 * stored in the four percent fields that OpenExpress then hands over.
 */
#include "ui/ui_handle.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "sdk/zo_game.h"
#include "shell/log_mag.h"

void UIHandle::Configure(const nlohmann::json& j, const engine::PathResolver& paths) {
    txt = engine::ResolveComponent<engine::Text>(j, "txt", paths, kind());
    adBox = engine::ResolveComponent<engine::RectTransform>(j, "adBox", paths, kind());
}

void UIHandle::CallBanner() {
    LogMag::Log("调用CallBanner");
    ZoGame::OpenAdBanner();
}

void UIHandle::CallNativeBanner() {
    LogMag::Log("调用CallNativeBanner");
    ZoGame::OpenAdNativeBanner(100);
}

void UIHandle::CallInters() {
    LogMag::Log("调用CallInters");
    ZoGame::OpenAdInters();
}

void UIHandle::CallNativeInters() {
    LogMag::Log("调用CallNativeInters");
    ZoGame::OpenAdNativeInters();
}

void UIHandle::OpenAD() {
    LogMag::Log("调用OpenAD");
    ZoGame::OpenAd([] {});
}

void UIHandle::OpenExpress() {
    LogMag::Log("调用OpenExpress");
    // This call fills the percent fields, so it must come first; when it fails they keep their old
    // values and no advert is opened.
    if (!Calculation_()) return;
    // The SDK never calls back for an in-layout advert.
    ZoGame::OpenAdExpress(percentTop, percentLeft, percentWidth, percentHeight, [] {});
}

bool UIHandle::Calculation_() {
    const engine::RectTransform* box = adBox.get();
    if (!box) {
        engine::log().Warning("UIHandle: no adBox to place the express advert by; it is not opened");
        return false;
    }
    // The canvas is 1080 units wide and as tall as the screen's shape makes it; the box's local
    // position is from the screen's centre.
    const engine::Screen& screen = engine::screen();
    const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    const float width = engine::Screen::kReferenceWidth;
    // Scales the screen's height by the same factor as its width: a 540 by 1200 screen gives a
    // canvas 2400 units high.
    const float height = width / w * h;
    const engine::Rect r = box->rect();
    const glm::vec3 local = box->localPosition();
    // A box 540 units wide becomes 500. The casts drop the fraction, and nothing clamps the
    // results.
    percentWidth = static_cast<std::int32_t>(r.size.x / width * 1000.0f);
    percentHeight = static_cast<std::int32_t>(r.size.y / height * 1000.0f);
    percentLeft = static_cast<std::int32_t>((width * 0.5f + local.x) / width * 1000.0f);
    // Local y grows upwards while the result counts down from the top: on a 2400 high canvas, y =
    // 600 gives (1200 - 600) / 2400, or 250.
    percentTop = static_cast<std::int32_t>((height * 0.5f - local.y) / height * 1000.0f);
    return true;
}
