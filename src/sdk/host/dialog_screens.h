#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "engine/scene_object.h"
#include "sdk/host/host_texts.h"

// The host's own screens that are not adverts: toasts, text pages, the feedback page and
// the exit dialog. Each is a child of `layer` with a fixed name; showing one again replaces it.
namespace sdk_host::dialogs {

inline constexpr const char* kToast = "Toast";
inline constexpr const char* kPage = "Page";
inline constexpr const char* kExitDialog = "ExitDialog";

inline constexpr double kToastSeconds = 2.0;

// A short message near the bottom that goes away by itself.
void ShowToast(engine::SceneObject* layer, const std::string& text);
// A full page of text with a close button.
void ShowPage(engine::SceneObject* layer, const texts::Page& page);
// The feedback page: what is typed is appended to `file`; `toast` tells how that went.
void ShowFeedback(engine::SceneObject* layer, const std::filesystem::path& dataDir,
                  std::function<void(const std::string&)> toast);
// "退出游戏？" with two buttons; `answer` hears once.
void ShowExitDialog(engine::SceneObject* layer, std::function<void(bool)> answer);

} // namespace sdk_host::dialogs
