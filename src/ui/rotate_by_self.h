#pragma once

#include "engine/behaviour.h"

// RotateBySelf: spins its object about the view axis, half a degree clockwise every frame.
class RotateBySelf : public engine::ComponentOf<RotateBySelf, engine::Behaviour> {
public:
    static constexpr float kDegreesPerFrame = -0.5f;

    const char* kind() const override { return "RotateBySelf"; }
    void Update() override;
};
