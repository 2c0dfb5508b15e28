#include "sdk/host/sdk_overlay.h"

#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "sdk/host/ui_build.h"

namespace sdk_host {

SdkOverlay* SdkOverlay::Create(std::shared_ptr<HostInbox> inbox) {
    engine::SceneObject* root = engine::world().CreateObject(kRootName, nullptr, true);
    // Scenes come and go under it; the SDK stays for the whole run.
    root->SetPersistent(true);
    root->AddComponent<engine::Canvas>()->sortOrder = kSortOrder;
    for (const char* name : {"Ads", "Screens", "Dialogs", "Toasts"})
        ui::Stretch(root, name);
    auto* overlay = root->AddComponent<SdkOverlay>();
    overlay->inbox_ = std::move(inbox);
    return overlay;
}

engine::SceneObject* SdkOverlay::layer(const char* name) const {
    return gameObject()->FindChild(name);
}

void SdkOverlay::Later(std::function<void()> f) {
    later_.emplace_back(engine::time().frameCount, std::move(f));
}

void SdkOverlay::Update() {
    if (inbox_)
        for (auto& task : inbox_->Take())
            task(*this);
    const std::int64_t frame = engine::time().frameCount;
    std::vector<std::function<void()>> due;
    std::erase_if(later_, [&](auto& entry) {
        if (entry.first >= frame) return false;
        due.push_back(std::move(entry.second));
        return true;
    });
    // Run after the list is settled: what runs may ask for more.
    for (auto& f : due)
        f();
}

} // namespace sdk_host
