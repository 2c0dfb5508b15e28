#pragma once

#include <cstdint>

namespace engine {

// Counts the changes to what a frame shows, so that a renderer can tell that nothing needs
// drawing without looking at the scene. Structure is the tree itself (objects and components
// coming and going, moving, switching on or off); content is any value drawn, and every
// structural change is one too.
class SceneChanges {
public:
    static std::uint64_t content() { return content_; }
    static std::uint64_t structure() { return structure_; }
    static void Content() { ++content_; }
    static void Structure() {
        ++structure_;
        ++content_;
    }

private:
    static inline std::uint64_t content_ = 1;
    static inline std::uint64_t structure_ = 1;
};

} // namespace engine
