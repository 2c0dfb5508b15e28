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

    std::string text; // UTF-8
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    float lineSpacing = 1.0f;
};

} // namespace engine
