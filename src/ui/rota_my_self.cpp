/*
 * Applies a configured Y rotation on every update; a missing `angle` keeps the current value.
 */
#include "ui/rota_my_self.h"

#include "engine/json_util.h"

void RotaMySelf::Configure(const nlohmann::json& j, const engine::PathResolver&) {
    angle = engine::json_util::Float(j, "angle", angle);
}

void RotaMySelf::Update() {
    transform()->Rotate(glm::vec3(0.0f, angle, 0.0f));
}
