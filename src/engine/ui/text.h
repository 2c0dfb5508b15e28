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

// A label laid out in its rectangle. The back end shapes and draws it. In a template,
// "textId" names a text of the player's language instead of a literal "text".
class Text : public ComponentOf<Text, Graphic> {
public:
    const char* kind() const override { return "Text"; }
    void Configure(const nlohmann::json& j, const PathResolver& paths) override;

    Drawn<std::string> text; // UTF-8
    std::string textId;      // where `text` came from, if a template named one
    Drawn<int> fontSize = 40;
    // Best fit: the font shrinks, down to minFontSize (0: half of fontSize), until the text
    // fits its rectangle.
    Drawn<bool> bestFit = false;
    Drawn<int> minFontSize = 0;
    Drawn<TextAnchor> alignment = TextAnchor::UpperLeft;
    Drawn<bool> bold = false;
    Drawn<float> lineSpacing = 1.0f;
};

} // namespace engine
