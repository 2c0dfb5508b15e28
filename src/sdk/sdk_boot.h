#pragma once

#include <cstdint>
#include <string>

// The in-layout advert box in thousandths of the screen width and height.
struct AdvertBoxPercent {
    std::int32_t percentWidth = 0;
    std::int32_t percentHeight = 0;
};

// The box (in units of the 1080 x 2248 reference layout) measured on a screen of the given size.
// A screen less than twice as tall as wide gets nine tenths of the width.
AdvertBoxPercent MeasureAdvertBox(float boxWidth, float boxHeight, int screenWidth, int screenHeight);

// The box that the start-up preload fills, in reference units.
inline constexpr float kStartupAdvertBoxWidth = 540.0f;
inline constexpr float kStartupAdvertBoxHeight = 300.0f;

// What start-up learnt from the SDK.
struct SdkBootResult {
    std::string projectID;
    std::string guestName;
    AdvertBoxPercent advertBox;
};

// Starts the device SDK as the loading scene does: the SDK itself, the project id, the guest
// ranking profile and its refresh, and the in-layout advert preload. Each step is guarded, so a
// missing library or entry point is logged and never stops the boot.
void BootDeviceSdk();
// The result of the last BootDeviceSdk of this game.
const SdkBootResult& LastSdkBoot();
