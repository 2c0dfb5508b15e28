/*
 * Reads a label's settings from JSON on top of the values it already holds, passing each current
 * value as the fallback. The order matters for the text itself, where an id overrides a literal.
 */
#include "engine/ui/text.h"

#include "engine/engine.h"
#include "engine/json_util.h"
#include "engine/ui/ui_json.h"

namespace engine {

void Text::Configure(const nlohmann::json& j, const PathResolver& paths) {
    Graphic::Configure(j, paths);
    text = json_util::String(j, "text", text);
    if (std::string id = json_util::String(j, "textId"); !id.empty()) {
        // Without a running engine there is no text table to ask, so the id itself becomes the
        // visible text.
        text = Engine::Exists() ? texts().Get(id) : id;
        // Moved only after the lookup above has used the id.
        textId = std::move(id);
    }
    fontSize = json_util::Int(j, "fontSize", fontSize);
    bestFit = json_util::Bool(j, "bestFit", bestFit);
    minFontSize = json_util::Int(j, "minFontSize", minFontSize);
    // Names and enum numbers both work, so "MiddleLeft" and 3 mean the same; an unknown name keeps
    // the current alignment.
    alignment = ui_json::Enum(j, "alignment",
                              {{"UpperLeft", TextAnchor::UpperLeft},
                               {"UpperCenter", TextAnchor::UpperCenter},
                               {"UpperRight", TextAnchor::UpperRight},
                               {"MiddleLeft", TextAnchor::MiddleLeft},
                               {"MiddleCenter", TextAnchor::MiddleCenter},
                               {"MiddleRight", TextAnchor::MiddleRight},
                               {"LowerLeft", TextAnchor::LowerLeft},
                               {"LowerCenter", TextAnchor::LowerCenter},
                               {"LowerRight", TextAnchor::LowerRight}},
                              *alignment);
    bold = json_util::Bool(j, "bold", bold);
    lineSpacing = json_util::Float(j, "lineSpacing", lineSpacing);
}

} // namespace engine
