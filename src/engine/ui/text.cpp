#include "engine/ui/text.h"

#include "engine/json_util.h"
#include "engine/ui/ui_json.h"

namespace engine {

void Text::Configure(const nlohmann::json& j, const PathResolver& paths) {
    Graphic::Configure(j, paths);
    text = json_util::String(j, "text", text);
    fontSize = json_util::Int(j, "fontSize", fontSize);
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
