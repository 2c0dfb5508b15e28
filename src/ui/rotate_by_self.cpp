/*
 * Applies the same small negative Z rotation on every update.
 */
#include "ui/rotate_by_self.h"

void RotateBySelf::Update() {
    transform()->Rotate(glm::vec3(0.0f, 0.0f, kDegreesPerFrame));
}
