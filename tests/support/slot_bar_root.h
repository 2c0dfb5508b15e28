#pragma once

namespace engine {
class SceneObject;
}

namespace testing_support {

// What the in-level panel gives the slot bar: anchors along the bottom, pictures over them,
// the clear button with its meter; under Main/Canvas/Normal.
engine::SceneObject* MakeBarRoot();

} // namespace testing_support
