// The pictures, sounds and effects the build makes load through the engine as the game asks
// for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>

#include "engine/engine.h"
#include "engine/particle_system.h"
#include "support/game_harness.h"

using testing_support::GameHarness;

namespace {

// Builds the 36 names the picture test loads by: A1 to A5 and then wA, and so on to F5 and wF. The
// explicit std::string around "w" matters, because a literal plus a char would move a pointer
// instead of joining text.
std::vector<std::string> KindNames() {
    std::vector<std::string> names;
    for (char letter : std::string("ABCDEF")) {
        for (int number = 1; number <= 5; ++number)
            names.push_back(letter + std::to_string(number));
        names.push_back(std::string("w") + letter);
    }
    return names;
}

// Binary mode keeps newline bytes as they are on platforms that translate them. A file that cannot
// be opened gives an empty string, which the two readers below turn into -1 and minus infinity,
// values the tests' checks reject.
std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The colour type in a PNG's header; 6 is RGBA.
int PngColourType(const std::filesystem::path& file) {
    const std::string b = Bytes(file);
    // Before the colour type come 8 signature bytes, 4 of chunk length, 4 of chunk type, 4 of
    // width, 4 of height and 1 of bit depth, hence index 25.
    return b.size() > 25 ? static_cast<unsigned char>(b[25]) : -1;
}

// The loudest sample of a 16-bit WAV file, in dB of full scale.
double PeakDb(const std::filesystem::path& file) {
    const std::string b = Bytes(file);
    const std::size_t data = b.find("data");
    if (data == std::string::npos) return -std::numeric_limits<double>::infinity();
    int peak = 0;
    // Samples start 8 bytes after the tag's first letter: 4 for "data" itself and 4 for the chunk
    // size. The bound on i + 1 leaves out an odd last byte.
    for (std::size_t i = data + 8; i + 1 < b.size(); i += 2) {
        // The low byte comes first. Going through unsigned char stops a byte of 0x80 or more from
        // sign-extending over the other: 00 C0 gives 0xC000, which is -16384 in 16 bits, so a peak
        // of 16384 and about -6 dB.
        const auto v = static_cast<std::int16_t>(static_cast<unsigned char>(b[i]) |
                                                 (static_cast<unsigned char>(b[i + 1]) << 8));
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    // The floor of 1 keeps a silent file finite, at about -90 dB, because log10(0) is minus
    // infinity.
    return 20.0 * std::log10(std::max(peak, 1) / 32768.0);
}

TEST(GeneratedAssets, EveryKindHasItsOwnPictureAndAMaterialShowingIt) {
    GameHarness game;
    engine::Resources& res = engine::resources();
    std::set<std::string> pictures;
    for (const std::string& name : KindNames()) {
        SCOPED_TRACE(name);
        auto texture = res.Load<engine::Texture>("BoxPic/" + name);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->width, 256);
        EXPECT_EQ(texture->height, 256);
        EXPECT_EQ(PngColourType(texture->file), 6);
        // The set holds whole file contents, so two kinds with identical bytes collapse into one
        // entry and the count after the loop falls short of 36.
        pictures.insert(Bytes(texture->file));

        auto material = res.Load<engine::Material>("Materials/" + name);
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->name, name);
        EXPECT_EQ(material->color, glm::vec4(1.0f));
        EXPECT_EQ(material->texture, texture);
    }
    EXPECT_EQ(pictures.size(), KindNames().size()) << "two kinds share a picture";
}

TEST(GeneratedAssets, PanelPicturesLoad) {
    GameHarness game;
    for (const char* name :
         {"Button", "ButtonRound", "Panel", "Slot", "Bar", "Background", "Particle", "Cursor"}) {
        SCOPED_TRACE(name);
        auto texture = engine::resources().Load<engine::Texture>(std::string("UI/") + name);
        ASSERT_NE(texture, nullptr);
        EXPECT_GE(std::min(texture->width, texture->height), 32);
        EXPECT_EQ(PngColourType(texture->file), 6);
    }
}

TEST(GeneratedAssets, EverySoundLoadsShortAndUnclippedAndTheMusicLongAndQuieter) {
    struct Clip {
        const char* name;
        bool music;
    };
    const Clip clips[] = {
        {"button", false},  {"return", false},  {"click3DBox", false}, {"clear", false}, {"reset", false},
        {"fail", false},    {"win", false},     {"broken", false},     {"Nont", false},  {"Tips", false},
        {"4096", false},    {"8192", false},    {"16384", false},      {"32768", false}, {"65536", false},
        {"131072", false},  {"262144", false},  {"max", false},        {"Fire", false},  {"Heare", false},
        {"HitBox1", false}, {"HitBox2", false}, {"HitBox3", false},    {"Bomb", false},  {"GetMoney", false},
        {"BGM2", true},     {"BGM", true},
    };
    GameHarness game;
    for (const Clip& c : clips) {
        SCOPED_TRACE(c.name);
        auto clip = engine::resources().Load<engine::AudioClip>(std::string("Audio/") + c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->channels, 1);
        EXPECT_EQ(clip->frequency, 44100);
        const double peak = PeakDb(clip->file);
        // The two bands overlap from -14 to -8 dB: music is held under a lower ceiling, not
        // measured against each sound. As sample values the ceilings are about 13045 for music and
        // 26028 for the others.
        if (c.music) {
            EXPECT_GE(clip->length, 20.0);
            EXPECT_LE(clip->length, 40.0);
            EXPECT_LT(peak, -8.0);
            EXPECT_GT(peak, -14.0);
        } else {
            EXPECT_GE(clip->length, 0.05);
            EXPECT_LT(clip->length, 2.0);
            EXPECT_LT(peak, -2.0);
            EXPECT_GT(peak, -14.0);
        }
    }
}

TEST(GeneratedAssets, EveryEffectBurstsInItsColourAndEndsInTime) {
    struct Effect {
        const char* name;
        glm::vec3 colour; // what the particles look like on average
        double endsWithin;
    };
    const Effect effects[] = {
        {"posui-lv", {0.3f, 0.8f, 0.3f}, 1.2},     {"posui-lan", {0.25f, 0.55f, 1.0f}, 1.2},
        {"posui-huang", {1.0f, 0.85f, 0.2f}, 1.2}, {"posui-hong", {0.95f, 0.25f, 0.25f}, 1.2},
        {"posui-zi", {0.65f, 0.35f, 0.9f}, 1.2},   {"posui-bai", {0.95f, 0.95f, 1.0f}, 1.2},
        {"leidian", {0.75f, 0.87f, 1.0f}, 0.6},    {"Win", {0.8f, 0.6f, 0.6f}, 4.0},
    };
    GameHarness game;
    for (const Effect& e : effects) {
        SCOPED_TRACE(e.name);
        auto t = engine::resources().Load<engine::Template>(std::string("Effect/") + e.name);
        ASSERT_NE(t, nullptr);
        engine::SceneObject* o = engine::resources().Instantiate(*t);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->name(), e.name);
        std::vector<engine::ParticleSystem*> systems;
        o->GetComponentsInChildren(systems);
        ASSERT_FALSE(systems.empty());

        glm::vec3 sum(0.0f);
        std::size_t count = 0;
        // No frame is run between Instantiate and this loop, so the particles must be there from
        // the start. Summing over particles weights the mean by number: a system with 30 counts
        // three times as much as one with 10.
        for (const engine::ParticleSystem* ps : systems) {
            for (const engine::Particle& p : ps->particles())
                sum += glm::vec3(p.color);
            count += ps->particles().size();
        }
        // This also keeps the division below from dividing by zero.
        ASSERT_GT(count, 0u) << "nothing bursts at the start";
        const glm::vec3 mean = sum / static_cast<float>(count);
        // Nearer its own colour than any other effect's: the names and colours are not mixed up.
        for (const Effect& other : effects) {
            if (&other == &e) continue;
            // The closest pair in the table is posui-bai and leidian, about 0.215 apart, so a mean
            // within 0.107 of its own colour is sure to pass. A new effect with a colour near an
            // existing one narrows that margin.
            EXPECT_LT(glm::distance(mean, e.colour), glm::distance(mean, other.colour))
                << "looks like " << other.name;
        }

        game->Seconds(e.endsWithin);
        EXPECT_TRUE(std::none_of(systems.begin(), systems.end(), [](auto* ps) { return ps->isAlive(); }));
        // The pointers in systems belong to o's tree, so it is destroyed after their last use.
        engine::world().Destroy(o);
    }
}

} // namespace
