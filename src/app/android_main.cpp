// The game's entry on Android, built only by android/app/jni/CMakeLists.txt. SDL's activity
// runs SDL_main on its game thread, a Java thread attached to the app's VM: the main thread of
// the engine and of the Java bridge. The device SDK is the real one: its native libraries come
// with the APK, and its Java object answers the game's calls in TripleHeapActivity.currentActivity.
#include <SDL.h>
#include <SDL_system.h>
#include <jni.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/game_session.h"
#include "engine/backends/gles3/gles3_renderer.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "engine/backends/sdl/sdl_image_decoder.h"
#include "engine/backends/sdl/ttf_text.h"
#include "engine/log.h"
#include "sdk/jni/jni_runtime.h"
#include "sdk/native_library.h"
#include "sdk/zo_thread.h"

namespace {

constexpr const char* kActivityClass = "org.tripleheap.TripleHeapActivity";
constexpr const char* kAssetList = "tripleheap-assets.txt";

std::string ReadAsset(const std::string& name) {
    SDL_RWops* in = SDL_RWFromFile(name.c_str(), "rb");
    if (!in) return {};
    std::string out(static_cast<std::size_t>(SDL_RWsize(in)), '\0');
    const std::size_t got = SDL_RWread(in, out.data(), 1, out.size());
    SDL_RWclose(in);
    out.resize(got);
    return out;
}

// The engine reads its resources from a folder, so the APK's are copied out once per version
// (the list the Gradle build made names them); a folder being replaced is never half used.
bool UnpackAssets(const std::filesystem::path& folder) {
    const std::string list = ReadAsset(kAssetList);
    if (list.empty()) return false;
    std::stringstream kept;
    kept << std::ifstream(folder / kAssetList, std::ios::binary).rdbuf();
    if (kept.str() == list) return true;
    std::error_code ec;
    const std::filesystem::path fresh = folder.string() + ".new";
    std::filesystem::remove_all(fresh, ec);
    std::istringstream names(list);
    for (std::string name; std::getline(names, name);) {
        if (name.empty()) continue;
        const std::filesystem::path target = fresh / name;
        std::filesystem::create_directories(target.parent_path(), ec);
        std::ofstream(target, std::ios::binary) << ReadAsset(name);
    }
    std::ofstream(fresh / kAssetList, std::ios::binary) << list;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::rename(fresh, folder, ec);
    return !ec;
}

} // namespace

extern "C" int SDL_main(int, char**) {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    JavaVM* vm = nullptr;
    if (!env || env->GetJavaVM(&vm) != JNI_OK) return 1;
    const std::filesystem::path storage = SDL_AndroidGetInternalStoragePath();
    if (!UnpackAssets(storage / "assets")) {
        SDL_Log("tripleheap: the game's resources could not be unpacked into %s", storage.c_str());
        return 1;
    }

    JniRuntime::Config bridge;
    bridge.vm = vm;
    bridge.post = [](JniBridge::Task task) { ZoThread::post(std::move(task)); };
    bridge.classFor[kPlayerClass] = kActivityClass;
    std::string error;
    std::unique_ptr<JniRuntime> runtime = JniRuntime::Create(std::move(bridge), &error);
    if (!runtime) {
        SDL_Log("tripleheap: no Java bridge: %s", error.c_str());
        return 1;
    }
    // The SDK's native libraries are where the APK's are unpacked.
    if (auto activity = static_cast<jobject>(SDL_AndroidGetActivity())) {
        JavaObjectPtr self = runtime->Wrap(env, activity);
        env->DeleteLocalRef(activity);
        NativeLibrary::SetFolder(self->CallString("nativeLibraryDir"));
    }

    engine::sdl::SdlOptions window;
    window.makeRenderer = [](std::string* e) -> std::unique_ptr<engine::Renderer> {
        engine::gles3::RendererOptions drawing;
        drawing.images = std::make_shared<engine::sdl::SdlImageDecoder>();
        // Texts in the phone's own CJK font (src/engine/backends/android/android_fonts.cpp).
        drawing.text = engine::sdl::OpenGameFonts("");
        return engine::gles3::Gles3Renderer::Create(drawing, e);
    };
    std::unique_ptr<engine::sdl::SdlBackend> backend = engine::sdl::SdlBackend::Open(window, &error);
    if (!backend) {
        SDL_Log("tripleheap: no window: %s", error.c_str());
        return 1;
    }
    SessionConfig config;
    config.dataDir = storage / "data";
    config.assetDir = storage / "assets";
    config.seed = static_cast<std::uint64_t>(SDL_GetTicks64());
    config.screenWidth = backend->viewport().width;
    config.screenHeight = backend->viewport().height;
    config.javaRuntime = runtime.get();
    config.keepFrames = false;
    std::error_code ec;
    std::filesystem::create_directories(config.dataDir, ec);
    GameSession session(config, backend.get());
    if (!session.booted()) return 1;
    engine::RunLoop(session.engine(), *backend);
    return 0;
}
