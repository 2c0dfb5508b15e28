#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "sdk/host/host_inbox.h"

namespace sdk_host {

// The SDK host's own screens, on the persistent root "SdkHost" whose canvas sorts above the
// game's. Its children are layers, bottom to top: Ads (banners, advert spaces), Screens
// (full-screen adverts, pages), Dialogs, Toasts.
class SdkOverlay : public engine::ComponentOf<SdkOverlay, engine::Behaviour> {
public:
    static constexpr const char* kRootName = "SdkHost";
    static constexpr int kSortOrder = 100;

    // Builds the root in the running engine's scene.
    static SdkOverlay* Create(std::shared_ptr<HostInbox> inbox);

    const char* kind() const override { return "SdkOverlay"; }
    void Update() override;

    engine::SceneObject* layer(const char* name) const;
    engine::SceneObject* ads() const { return layer("Ads"); }
    engine::SceneObject* screens() const { return layer("Screens"); }
    engine::SceneObject* dialogs() const { return layer("Dialogs"); }
    engine::SceneObject* toasts() const { return layer("Toasts"); }

    // Runs `f` on a later frame than this one, from this overlay's Update.
    void Later(std::function<void()> f);

private:
    std::shared_ptr<HostInbox> inbox_;
    std::vector<std::pair<std::int64_t, std::function<void()>>> later_;
};

} // namespace sdk_host
