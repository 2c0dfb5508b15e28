#pragma once

#include <string>

#include "engine/behaviour.h"

// OnEsc: the phone's back key asks the device SDK's exit dialog and quits on "yes". It keeps its
// object across scene loads, so it belongs on a root object of its own.
class OnEsc : public engine::ComponentOf<OnEsc, engine::Behaviour> {
public:
    // The channel the desktop SDK host answers; every other channel is a phone's package.
    static constexpr const char* kDesktopPlatform = "desktop";

    const char* kind() const override { return "OnEsc"; }
    void Awake() override;
    void Update() override;

    // True for a phone's channel; false on a desktop and before the SDK's bridge is up ("").
    static bool IsAndroidPlatform(const std::string& platformName);
};
