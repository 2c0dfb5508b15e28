#pragma once

#include <string>

#include "engine/behaviour.h"

// OnEsc: Escape closes the topmost popup or panel that has a close button, as a press on that
// button would; with none on top it does what the back key does. The back key (a phone's, "Back")
// asks the device SDK's exit dialog on a phone's channel and quits on "yes". It keeps its object
// across scene loads, so it belongs on a root object of its own.
class OnEsc : public engine::ComponentOf<OnEsc, engine::Behaviour> {
public:
    // The channel the desktop SDK host answers; every other channel is a phone's package.
    static constexpr const char* kDesktopPlatform = "desktop";
    // A keyboard's Escape (a browser's back keys come as Escape too) and a phone's back key.
    static constexpr const char* kEscapeKey = "Escape";
    static constexpr const char* kBackKey = "Back";

    // Presses the close button of the topmost open panel or popup, as a click on it would;
    // false when there is none, or when something without one (a result panel, the hall, the
    // SDK's screens) lies over it, so that a click would miss it.
    static bool CloseTopmost();

    const char* kind() const override { return "OnEsc"; }
    void Awake() override;
    void Update() override;

    // True for a phone's channel; false on a desktop and before the SDK's bridge is up ("").
    static bool IsAndroidPlatform(const std::string& platformName);

private:
    static void AskExit_();
};
