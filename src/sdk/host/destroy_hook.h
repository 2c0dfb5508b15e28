#pragma once

#include <functional>

#include "engine/behaviour.h"

namespace sdk_host {

// Runs a function when its object goes, however it goes: a dialog torn down with the scene
// still owes its caller an answer.
class DestroyHook : public engine::ComponentOf<DestroyHook, engine::Behaviour> {
public:
    const char* kind() const override { return "SdkDestroyHook"; }
    void OnDestroy() override {
        if (auto f = std::move(run)) f();
    }

    std::function<void()> run;
};

} // namespace sdk_host
