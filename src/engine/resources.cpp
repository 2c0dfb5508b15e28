/*
 * Loads assets by name from a folder and builds scene objects from JSON templates. Load answers
 * from the cache or has LoadFresh try the known file types; a JSON file becomes a Material or a
 * Template, while for pictures and sounds only their measurements are kept. To instantiate a
 * template, Build first creates the whole object tree, queuing each component with its settings,
 * then configures the queue in order, and the result is handed to the world. Component types must
 * be registered before a template that names them is built.
 */
#include "engine/resources.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/json_util.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/settings.h"

namespace engine {

// Holds a null JSON value until a tree is moved in; building from that fails, as Node accepts only
// objects.
Template::Template() : tree_(std::make_unique<nlohmann::json>()) {}
Template::~Template() = default;

// "_Color" lives in its own field and not in the map, so both accessors must treat that name
// alike.
void Material::SetColor(const std::string& property, const glm::vec4& c) {
    if (property == "_Color")
        color = c;
    else
        colors[property] = c;
}

glm::vec4 Material::GetColor(const std::string& property) const {
    if (property == "_Color") return color;
    auto it = colors.find(property);
    return it == colors.end() ? glm::vec4(0.0f) : it->second;
}

namespace {

std::map<std::string, ComponentRegistry::Factory>& factories() {
    // Made on first use, so a Register call during static initialisation finds it constructed
    // whatever the order of the source files.
    static std::map<std::string, ComponentRegistry::Factory> f;
    return f;
}

std::uint32_t BigEndian32(const unsigned char* p) {
    // Each byte is widened before the shift, since one promoted to int and shifted by 24 could run
    // into the sign bit.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::uint32_t Little32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

std::uint16_t Little16(const unsigned char* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}

std::shared_ptr<Texture> ReadPng(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Eight signature bytes, the first chunk's length at 8 and type at 12, then width at 16 and
    // height at 20. That is all that is read; no pixels are decoded.
    unsigned char head[24];
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return nullptr;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(sig, sig + 8, head) || std::string(reinterpret_cast<char*>(head + 12), 4) != "IHDR")
        return nullptr;
    auto t = std::make_shared<Texture>();
    t->width = static_cast<int>(BigEndian32(head + 16));
    t->height = static_cast<int>(BigEndian32(head + 20));
    return t;
}

std::shared_ptr<AudioClip> ReadWav(const std::filesystem::path& file) {
    std::string data;
    if (!ReadFile(file, data) || data.size() < 12) return nullptr;
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    if (data.compare(0, 4, "RIFF") != 0 || data.compare(8, 4, "WAVE") != 0) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    std::uint32_t byteRate = 0;
    std::size_t at = 12;
    while (at + 8 <= data.size()) {
        std::uint32_t size = Little32(p + at + 4);
        std::string id = data.substr(at, 4);
        // The chunk's body begins 8 bytes in: channels at body offset 2, sample rate at 4, bytes
        // per second at 8.
        if (id == "fmt " && at + 8 + 16 <= data.size()) {
            clip->channels = Little16(p + at + 10);
            clip->frequency = static_cast<int>(Little32(p + at + 12));
            byteRate = Little32(p + at + 16);
        } else if (id == "data" && byteRate > 0) {
            // The stated size is capped at what the file holds, so a truncated file gets the
            // length of its real data. At 176400 bytes per second, 88200 bytes give 0.5 s. A data
            // chunk ahead of the format chunk is passed over, because byteRate is still 0.
            std::size_t bytes = std::min<std::size_t>(size, data.size() - at - 8);
            clip->length = static_cast<double>(bytes) / byteRate;
        }
        at += 8 + size + (size & 1);
    }
    return clip->frequency > 0 ? clip : nullptr;
}

// Ogg Vorbis, as the browser build ships its sounds: the rate and channels from the first
// packet, the length from the last page's sample position.
std::shared_ptr<AudioClip> ReadOgg(const std::filesystem::path& file) {
    std::string data;
    if (!ReadFile(file, data) || data.size() < 28 || data.compare(0, 4, "OggS") != 0) return nullptr;
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    // A page header is 27 bytes, then one length byte per segment. Byte 26 is the segment count,
    // so with one segment the packet starts at 28.
    const std::size_t packet = 27 + std::size_t(p[26]);
    // Sixteen bytes reach to the end of the rate: 1 of packet type, 6 of "vorbis", 4 of version, 1
    // of channels and 4 of rate.
    if (packet + 16 > data.size() || data.compare(packet, 7, "\x01vorbis") != 0) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->channels = p[packet + 11];
    clip->frequency = static_cast<int>(Little32(p + packet + 12));
    // Cannot be npos, since the check above found the same mark at offset 0.
    const std::size_t last = data.rfind("OggS");
    if (clip->frequency <= 0 || clip->channels <= 0 || last + 14 > data.size()) return nullptr;
    const std::uint64_t samples = Little32(p + last + 6) | (std::uint64_t(Little32(p + last + 10)) << 32);
    // The first page's position is 0 and a page of an unfinished packet says -1: no length known.
    if (samples != ~std::uint64_t(0)) clip->length = static_cast<double>(samples) / clip->frequency;
    return clip;
}

// A component waiting for its settings. settings points into a JSON tree owned by Build's caller
// or by a Template in Builder::keep, and root is where paths in those settings start.
struct Pending {
    Component* component;
    const nlohmann::json* settings;
    SceneObject* root;
};

class TreeResolver : public PathResolver {
public:
    explicit TreeResolver(SceneObject* root) : root_(root) {}
    SceneObject* Resolve(std::string_view path) const override {
        if (path.empty()) return root_;
        return root_->Find(path);
    }

private:
    SceneObject* root_;
};

} // namespace

void ComponentRegistry::Register(const std::string& type, Factory f) {
    factories()[type] = std::move(f);
}

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& type) {
    auto it = factories().find(type);
    return it == factories().end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(const std::string& type) {
    return factories().count(type) != 0;
}

Resources::Resources(std::filesystem::path root) : root_(std::move(root)) {}

std::shared_ptr<Resource> Resources::Load(const std::string& path) {
    auto it = cache_.find(path);
    if (it != cache_.end()) return it->second;
    auto r = LoadFresh(path);
    // A failed load is not cached, so the next call for the same path tries the disk again.
    if (r) {
        r->path = path;
        cache_[path] = r;
    }
    return r;
}

std::shared_ptr<Resource> Resources::LoadFresh(const std::string& path) {
    // Resource paths are names inside the asset folder, never a way out of it.
    if (path.empty() || path.find("..") != std::string::npos || path.front() == '/') {
        log().Debug("resource \"" + path + "\": not a path inside the asset folder");
        return nullptr;
    }
    const std::filesystem::path base = root_ / path;
    std::error_code ec;
    auto with = [&](const char* ext) {
        std::filesystem::path f = base;
        // Appends where replace_extension would cut, so a dot in the name survives: "a.b" becomes
        // "a.b.json".
        f += ext;
        return std::filesystem::is_regular_file(f, ec) ? f : std::filesystem::path{};
    };
    // The first extension found decides: a JSON file that fails to load does not fall back to a
    // picture or sound of the same name.
    if (auto f = with(".json"); !f.empty()) {
        std::string text, why;
        if (!ReadFile(f, text, &why)) {
            log().Error("resource " + path + ": " + why);
            return nullptr;
        }
        // Building a template recurses once per level of it, so a deep one is refused here.
        nlohmann::json j = json_util::Parse(text, &why);
        if (j.is_discarded()) {
            log().Error("resource " + path + ": " + why);
            return nullptr;
        }
        // A top-level "material" key decides the kind. Other JSON becomes a Template, whose shape
        // is checked only when Node builds it.
        if (j.is_object() && j.contains("material")) {
            const nlohmann::json& m = j["material"];
            auto mat = std::make_shared<Material>();
            mat->file = f;
            mat->name = json_util::String(m, "name", base.filename().string());
            mat->color = json_util::Vec4(m, "color", glm::vec4(1.0f));
            // Goes through Load, so materials that name the same texture share one cached object.
            if (std::string tex = json_util::String(m, "texture"); !tex.empty())
                mat->texture = Load<Texture>(tex);
            return mat;
        }
        auto t = std::make_shared<Template>();
        t->file = f;
        t->tree() = std::move(j);
        return t;
    }
    if (auto f = with(".png"); !f.empty()) {
        auto t = ReadPng(f);
        if (t) t->file = f;
        return t;
    }
    if (auto f = with(".wav"); !f.empty()) {
        auto c = ReadWav(f);
        if (c) c->file = f;
        return c;
    }
    if (auto f = with(".ogg"); !f.empty()) {
        auto c = ReadOgg(f);
        if (c) c->file = f;
        return c;
    }
    // Callers may treat a miss as normal and say nothing; the line is here for a developer.
    log().Debug("resource \"" + path + "\": not found (no .json, .png, .wav or .ogg of that name)");
    return nullptr;
}

std::size_t Resources::UnloadUnused() {
    std::size_t dropped = 0;
    // Materials hold textures, so repeat until nothing more goes.
    for (bool again = true; again;) {
        again = false;
        for (auto it = cache_.begin(); it != cache_.end();) {
            // A count of 1 means the cache is the only holder. A texture reached before its
            // material still counts 2 in this pass and goes in the next one, after the material
            // has been erased.
            if (it->second.use_count() == 1) {
                it = cache_.erase(it);
                ++dropped;
                again = true;
            } else {
                ++it;
            }
        }
    }
    return dropped;
}

namespace {

// Creates the objects recursively and only queues their configuration, so a path in one
// component's settings can name an object that comes later in the tree. Any error abandons the
// whole build, which is why depth is not restored on those returns.
struct Builder {
    Resources& resources;
    std::vector<Pending> pending;
    std::vector<std::shared_ptr<Template>> keep;
    std::string error;
    int depth = 0;

    // root is the object that paths start from. It is null at the top of a tree, where the new
    // object takes that place, and the enclosing root when a child is built.
    std::unique_ptr<SceneObject> Node(const nlohmann::json& j, bool rectDefault, SceneObject*& root) {
        if (!j.is_object()) {
            error = "an object entry is not a JSON object";
            return nullptr;
        }
        std::unique_ptr<SceneObject> obj;
        SceneObject* myRoot = root;
        if (auto tp = j.find("template"); tp != j.end() && tp->is_string()) {
            // Stops a template that contains itself, directly or through others.
            if (++depth > 16) {
                error = "templates nest too deep at " + tp->get<std::string>();
                return nullptr;
            }
            auto t = resources.Load<Template>(tp->get<std::string>());
            if (!t) {
                error = "template " + tp->get<std::string>() + " is missing";
                return nullptr;
            }
            // The queue points into this template's tree, so the tree must live until Build has
            // configured everything.
            keep.push_back(t);
            SceneObject* nestedRoot = nullptr;
            // The template is built first, with a root of its own, and the entry is then laid over
            // it: name, flags and layer replace, components and children are added. The template's
            // transform settings are queued before the entry's, so the entry's are applied later.
            obj = Node(t->tree(), rectDefault, nestedRoot);
            --depth;
            if (!obj) return nullptr;
            if (!root) root = obj.get();
            myRoot = obj.get();
        } else {
            bool rect = j.contains("rect") || json_util::Bool(j, "rectTransform", rectDefault);
            obj = std::make_unique<SceneObject>(json_util::String(j, "name", "GameObject"), rect);
            if (!root) root = obj.get();
            myRoot = root;
        }
        if (j.contains("name")) obj->SetName(json_util::String(j, "name", obj->name()));
        // The current value is the fallback, so an entry laid over a template changes only what it
        // names.
        obj->SetActive(json_util::Bool(j, "active", obj->activeSelf()));
        obj->SetLayer(json_util::Int(j, "layer", obj->layer()));
        obj->SetPersistent(json_util::Bool(j, "persistent", obj->persistent()));
        // Queued ahead of this entry's components, so the transform is configured before them.
        pending.push_back(Pending{obj->transform(), &j, myRoot});
        if (auto cs = j.find("components"); cs != j.end() && cs->is_array()) {
            for (const auto& c : *cs) {
                std::string type = json_util::String(c, "type");
                auto comp = ComponentRegistry::Create(type);
                if (!comp) {
                    error = "unknown component type \"" + type + "\" in " + obj->name();
                    return nullptr;
                }
                Component* raw = obj->Attach(std::move(comp));
                pending.push_back(Pending{raw, &c, myRoot});
            }
        }
        // Taken from the finished object, since a template may have decided it; children without a
        // setting of their own follow it.
        const bool rectChildren = obj->transform()->isRect();
        if (auto ch = j.find("children"); ch != j.end() && ch->is_array()) {
            for (const auto& c : *ch) {
                SceneObject* r = myRoot;
                auto child = Node(c, rectChildren, r);
                if (!child) return nullptr;
                obj->AddBuiltChild(std::move(child));
            }
        }
        return obj;
    }
};

} // namespace

std::unique_ptr<SceneObject> Resources::Build(const nlohmann::json& tree, bool rectDefault,
                                              std::string* error) {
    Builder b{*this, {}, {}, {}, 0};
    SceneObject* root = nullptr;
    auto obj = b.Node(tree, rectDefault, root);
    if (!obj) {
        if (error) *error = b.error;
        return nullptr;
    }
    // The resolver is a temporary, and Build's hold on nested templates ends with its return, so
    // Configure must not keep a reference to either argument.
    for (const Pending& p : b.pending)
        p.component->Configure(*p.settings, TreeResolver(p.root));
    return obj;
}

SceneObject* Resources::Instantiate(const Template& t, const glm::vec3& pos, const glm::quat& rot,
                                    Transform* parent) {
    std::string error;
    // A rect parent makes rect the default for the new root as well.
    auto obj = Build(t.tree(), parent && parent->isRect(), &error);
    if (!obj) {
        log().Error("instantiate " + t.path + ": " + error);
        return nullptr;
    }
    return world().Adopt(std::move(obj), parent ? parent->gameObject() : nullptr, &pos, &rot);
}

// Passes no position or rotation to Adopt, unlike the overload above.
SceneObject* Resources::Instantiate(const Template& t, Transform* parent) {
    std::string error;
    auto obj = Build(t.tree(), parent && parent->isRect(), &error);
    if (!obj) {
        log().Error("instantiate " + t.path + ": " + error);
        return nullptr;
    }
    return world().Adopt(std::move(obj), parent ? parent->gameObject() : nullptr);
}

// Goes through Clone and not Build, so there is no template error to report.
SceneObject* Resources::Instantiate(const SceneObject& original, Transform* parent) {
    return world().Adopt(original.Clone(), parent ? parent->gameObject() : nullptr);
}

} // namespace engine
