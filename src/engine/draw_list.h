#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class World;
class MeshRenderer;
class ParticleSystem;
class Graphic;
class Button;
class Canvas;

// What a renderer draws, in drawing order, kept between frames: it is made again from the
// scene only after the scene's structure changed (objects or components coming, going, moving,
// switching on or off), so a frame that only moves things walks no tree.
class DrawList {
public:
    struct UiEntry {
        enum class Kind { Image, RawImage, Text };
        Kind kind = Kind::Image;
        const Graphic* graphic = nullptr;
        // The buttons on the way down to the graphic, in buttons().
        std::uint32_t buttonsBegin = 0, buttonsEnd = 0;
    };

    // Brings the list up to date with the world; true when it had to be made again.
    bool Refresh(const World& world);

    // The scene's renderers and particle systems under active objects, depth-first.
    const std::vector<const MeshRenderer*>& meshes() const { return meshes_; }
    const std::vector<const ParticleSystem*>& particles() const { return particles_; }
    // The UI's graphics under active objects: canvas by canvas in drawing order, depth-first,
    // so later ones are drawn above.
    const std::vector<UiEntry>& ui() const { return ui_; }
    // Whether a button on the way down to the entry is on but cannot be pressed, which greys
    // out all it holds.
    bool UnderDisabledButton(const UiEntry& e) const;
    // Whether the entry is drawn greyed out: under a disabled button, and fading with it.
    bool Greyed(const UiEntry& e) const;

private:
    void Collect(const class SceneObject& o);
    void CollectUi(const class SceneObject& o);

    std::uint64_t structure_ = 0;
    std::vector<std::pair<const Canvas*, int>> canvases_; // with the order they were sorted by
    std::vector<const MeshRenderer*> meshes_;
    std::vector<const ParticleSystem*> particles_;
    std::vector<UiEntry> ui_;
    std::vector<const Button*> buttons_;
    std::vector<const Button*> chain_; // while collecting: the buttons above the current object
};

} // namespace engine
