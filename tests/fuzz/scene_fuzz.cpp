// The engine's scene and template loader: a scene file (Scene/<name>.json) read from the
// asset folder, its objects built with their components configured from the file and put in
// place of the scene. The asset folder also holds a template, a material, a picture, a
// sound and a text the input may name ("Obj/Item", "Materials/Red", "UI/Pic", "Sound/Beep",
// the text id "ok").
#include "engine/engine.h"
#include "fuzz_support.h"

namespace {

const std::filesystem::path& Assets() {
    static const std::filesystem::path folder = fuzz::Scratch::Folder() / "assets";
    return folder;
}

// The signature and the header, all that the engine reads of a picture: 4 x 4 pixels.
std::string Png() {
    static const char kPng[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x04\0\0\0\x04\x08\x06\0\0\0";
    return std::string(kPng, sizeof kPng - 1);
}

std::string Wav() {
    // 8 kHz mono 16-bit, 80 bytes of silence.
    auto le32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    std::string fmt =
        le32(16) + std::string("\x01\0\x01\0", 4) + le32(8000) + le32(16000) + std::string("\x02\0\x10\0", 4);
    return "RIFF" + le32(4 + 8 + 16 + 8 + 80) + "WAVE" + "fmt " + fmt + "data" + le32(80) +
           std::string(80, '\0');
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Scratch::Write(
        Assets() / "Obj/Item.json",
        R"({"name":"Item","pos":[0,1,0],"components":[{"type":"MeshFilter","plane":{"size":[1,1],"cells":[1,1]}},)"
        R"({"type":"MeshRenderer","material":"Materials/Red"},{"type":"BoxCollider","size":[1,1,1]}],)"
        R"("children":[{"name":"Shadow","pos":[0,-1,0]}]})");
    fuzz::Scratch::Write(Assets() / "Materials/Red.json",
                         R"({"material":{"name":"Red","color":[1,0,0,1],"texture":"UI/Pic"}})");
    fuzz::Scratch::Write(Assets() / "UI/Pic.png", Png());
    fuzz::Scratch::Write(Assets() / "Sound/Beep.wav", Wav());
    fuzz::Scratch::Write(Assets() / "Texts/zh.json", std::string(R"({"ok": "确定", "level": "第{n}关"})"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Scratch::Write(Assets() / "Scene/Fuzz.json", data, size);
    engine::log().Clear();
    engine::EngineConfig config;
    config.assetDir = Assets();
    engine::Engine eng(config);
    eng.LoadScene("Fuzz");
    return 0;
}
