#pragma once

#include "engine/behaviour.h"

// RotaMySelf: spins its object about its own vertical axis by `angle` degrees every frame, so
// its speed follows the frame rate, not the clock.
class RotaMySelf : public engine::ComponentOf<RotaMySelf, engine::Behaviour> {
public:
    const char* kind() const override { return "RotaMySelf"; }
    void Configure(const nlohmann::json& j, const engine::PathResolver& paths) override;
    void Update() override;

    float angle = 0.0f; // degrees per frame
};
