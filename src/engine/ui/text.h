#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A label laid out in its rectangle. The back end shapes and draws it.
class Text : public ComponentOf<Text, Graphic> {
public:
    const char* kind() const override { return "Text"; }
    void Configure(const nlohmann::json& j, const PathResolver& paths) override;

    Drawn<std::string> text; // UTF-8
    Drawn<int> fontSize = 40;
    Drawn<TextAnchor> alignment = TextAnchor::UpperLeft;
    Drawn<bool> bold = false;
    Drawn<float> lineSpacing = 1.0f;
};

} // namespace engine
