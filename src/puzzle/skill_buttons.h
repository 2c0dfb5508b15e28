#pragma once

namespace engine {
class Button;
} // namespace engine

// What the keyboard needs of the in-level panel: the button of each skill under the bar,
// which a key presses as a click would.
class SkillButtons {
public:
    // The skills under the bar, from the left.
    enum class Skill { Back, Find, Disrupt, Clear };

    // The skill's button, or null when the panel has none.
    virtual engine::Button* SkillButton(Skill skill) const = 0;

protected:
    ~SkillButtons() = default;
};
