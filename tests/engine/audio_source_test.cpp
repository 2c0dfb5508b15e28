// Audio sources: playing state in real time, loops, stopping, and what reaches the device.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/audio_device.h"
#include "engine/audio_source.h"
#include "engine/backend.h"
#include "engine/engine.h"
#include "support/temp_dir.h"

using namespace engine;
using testing_support::EngineFixture;
using testing_support::TempDir;

namespace {

// Writes a silent mono 16-bit WAV of `seconds` at 8 kHz.
void WriteWav(const std::filesystem::path& file, double seconds) {
    // Truncating to whole samples before doubling keeps the data an even number of bytes: 0.5 s
    // gives 4000 samples, 8000 bytes.
    const std::uint32_t rate = 8000, bytes = static_cast<std::uint32_t>(seconds * rate) * 2;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    // WAV numbers are little-endian. Shifting the bytes out one by one gives that order on any
    // host, where writing the integer's memory would not.
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    const auto u16 = [&](std::uint16_t v) {
        out.put(static_cast<char>(v & 0xff));
        out.put(static_cast<char>(v >> 8));
    };
    out << "RIFF";
    // The RIFF size counts all that follows this field: 36 bytes of headers plus the samples, so
    // 8036 for half a second.
    u32(36 + bytes);
    out << "WAVEfmt ";
    u32(16);
    u16(1); // PCM
    u16(1);
    u32(rate);
    // Bytes per second: each mono sample takes two, so 16000 at 8 kHz. It must agree with the
    // block size of 2 and the 16 bits written next.
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(bytes);
    out << std::string(bytes, '\0');
}

// Remembers what the sources asked of it.
class RecordingDevice : public AudioDevice {
public:
    // One call to Play, with its latest volume and whether it was stopped. Entries are kept after
    // a stop, so a test can look back at a voice that is over.
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        bool loop;
        float pitch;
        float volume;
        bool stopped = false;
    };
    const char* name() const override { return "recording"; }
    // Voice ids count from 1 while the list counts from 0: the first call returns 1 and is found
    // at voices[0]. As nothing is removed from the list, an id is not handed out twice.
    int Play(const std::shared_ptr<AudioClip>& clip, bool loop, float pitch, float volume) override {
        voices.push_back(Voice{clip, loop, pitch, volume});
        return static_cast<int>(voices.size());
    }
    // An id that was not handed out makes at() throw and fails the test; 0 does too, since it
    // wraps to a huge index.
    void Stop(int voice) override { voices.at(static_cast<std::size_t>(voice - 1)).stopped = true; }
    void SetVolume(int voice, float volume) override {
        voices.at(static_cast<std::size_t>(voice - 1)).volume = volume;
    }
    std::vector<Voice> voices;
};

// A backend without window, input or waiting, there to put the recording device in the engine's
// hands.
class RecordingBackend : public Backend {
public:
    const char* name() const override { return "recording"; }
    bool PollEvents(Input&) override { return true; }
    double NextDelta() override { return 1.0 / 64.0; }
    void Render(Engine&) override {}
    void WaitForNextFrame(int) override {}
    AudioDevice& audio() override { return device; }
    RecordingDevice device;
};

// Each test gets its own asset folder, engine and empty voice list, so indexes into voices() start
// from 0 every time.
struct AudioSourceTest : ::testing::Test {
    TempDir assets;
    RecordingBackend backend; // outlives the engine, which stops its sources when it ends
    std::unique_ptr<EngineFixture> fx;
    std::shared_ptr<AudioClip> halfSecond;

    AudioSourceTest() {
        // The file has to be on disk before the engine loads it below. The load path leaves out
        // the folder root and the ".wav" ending.
        WriteWav(assets.path() / "Audio" / "blip.wav", 0.5);
        fx = std::make_unique<EngineFixture>(assets.path());
        fx->engine().SetBackend(&backend);
        halfSecond = resources().Load<AudioClip>("Audio/blip");
    }
    // Ends the engine while every other member is still there. Left to the order of declaration,
    // halfSecond would be released before it.
    ~AudioSourceTest() override { fx.reset(); }

    std::vector<RecordingDevice::Voice>& voices() { return backend.device.voices; }
    // Makes a source on a new root object. Awake-time playing is turned off, so the voices a test
    // counts come from its own calls to Play().
    AudioSource* Source(std::shared_ptr<AudioClip> clip, bool loop = false, float pitch = 1.0f) {
        auto* s = world().CreateObject("source")->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = std::move(clip);
        s->loop = loop;
        s->pitch = pitch;
        return s;
    }
    // 1/64 s has an exact binary value, so frame times add up without rounding and 32 frames are
    // exactly half a second.
    void Step(int frames) { fx->Step(frames, 1.0 / 64.0); }
};

TEST_F(AudioSourceTest, OneShotPlaysForItsLengthOverPitchInRealTime) {
    ASSERT_TRUE(halfSecond);
    ASSERT_DOUBLE_EQ(halfSecond->length, 0.5);
    struct Case {
        float pitch;
        int frames; // at 1/64 s
    };
    // Game time stands still: a sound runs on the real clock.
    time().timeScale = 0.0f;
    // Frames are 0.5 s divided by the size of the pitch, times 64: pitch 2 gives 0.25 s, 16
    // frames, and pitch 0.5 gives 1 s, 64 frames. A negative pitch lasts as long as its positive
    // twin.
    for (const Case c : {Case{1.0f, 32}, Case{2.0f, 16}, Case{-2.0f, 16}, Case{0.5f, 64}}) {
        AudioSource* s = Source(halfSecond, false, c.pitch);
        Step(3); // a source may start at any time, not only at zero
        s->Play();
        EXPECT_TRUE(s->isPlaying()) << c.pitch;
        EXPECT_FALSE(voices().back().loop);
        // The device receives the pitch with its sign, though the length uses only its size.
        EXPECT_FLOAT_EQ(voices().back().pitch, c.pitch);
        // Stops one frame short of the end, so the two checks pin the very frame in which the
        // sound is over, neither early nor late.
        Step(c.frames - 1);
        EXPECT_TRUE(s->isPlaying()) << c.pitch;
        Step(1);
        EXPECT_FALSE(s->isPlaying()) << c.pitch;
    }
}

TEST_F(AudioSourceTest, LoopPlaysUntilStopped) {
    AudioSource* s = Source(halfSecond, true);
    s->Play();
    // Three seconds, six times the clip's length. The single voice checked below shows that the
    // device does the looping and the source does not start the clip again.
    Step(64 * 3);
    EXPECT_TRUE(s->isPlaying());
    ASSERT_EQ(voices().size(), 1u);
    EXPECT_TRUE(voices()[0].loop);
    EXPECT_FALSE(voices()[0].stopped);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(voices()[0].stopped);
}

TEST_F(AudioSourceTest, WithoutAClipNothingPlays) {
    AudioSource* s = Source(nullptr);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    // A clip that is not there reads as none.
    s->clip = resources().Load<AudioClip>("Audio/missing");
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    // Neither call to Play() reached the device, not even with an empty clip.
    EXPECT_TRUE(voices().empty());
}

TEST_F(AudioSourceTest, PlayCutsOffOnlyAVoiceThatStillSounds) {
    AudioSource* s = Source(halfSecond);
    s->Play();
    s->Play();
    // The second Play() stops the first voice and opens another, so the old one stays in the list
    // marked as stopped.
    ASSERT_EQ(voices().size(), 2u);
    EXPECT_TRUE(voices()[0].stopped);
    // Once over, the old voice's id may belong to another sound: it is left alone, even
    // before the source's own Update has noticed the end.
    time().unscaledTime += 0.5;
    // The clock was moved by hand without stepping a frame, so the source must work out from the
    // time alone that voice 2 has run its half second.
    s->Play();
    EXPECT_FALSE(voices()[1].stopped);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, InactiveOrDisabledSourcesAreSilent) {
    AudioSource* s = Source(halfSecond, true);
    s->Play();
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(voices()[0].stopped);
    // Playing on an inactive object is refused, not put off: the count at the end is still 1 after
    // the object is active again.
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    s->gameObject()->SetActive(true);
    // The object is active again by now, so the refusal below comes from the disabled component
    // alone.
    s->SetEnabled(false);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(voices().size(), 1u);
}

TEST_F(AudioSourceTest, TemplateSourcePlaysOnAwakeFollowsMuteAndStopsWhenDestroyed) {
    const nlohmann::json tree = {
        {"name", "music"},
        {"components",
         {{{"type", "AudioSource"}, {"clip", "Audio/blip"}, {"loop", true}, {"volume", 0.25}}}}};
    std::string error;
    auto built = resources().Build(tree, false, &error);
    ASSERT_TRUE(built) << error;
    // Build makes the object outside the world and Adopt puts it in. The source is already playing
    // when Adopt returns, with no frame stepped.
    auto* s = world().Adopt(std::move(built), nullptr)->GetComponent<AudioSource>();
    ASSERT_TRUE(s->isPlaying());
    ASSERT_EQ(voices().size(), 1u);
    // The very same clip object as the fixture's: a second load of one path shares what the first
    // one made.
    EXPECT_EQ(voices()[0].clip, halfSecond);
    EXPECT_FLOAT_EQ(voices()[0].volume, 0.25f);

    s->mute = true;
    // A change of mute reaches the device with the next frame. It only sets the volume to 0; the
    // voice goes on.
    Step(1);
    EXPECT_FLOAT_EQ(voices()[0].volume, 0.0f);
    EXPECT_TRUE(s->isPlaying());

    // A copy keeps the settings, not the voice: it starts its own.
    auto* copy = resources().Instantiate(*s->gameObject(), nullptr)->GetComponent<AudioSource>();
    EXPECT_TRUE(copy->isPlaying());
    ASSERT_EQ(voices().size(), 2u);
    EXPECT_TRUE(copy->mute);

    // The voice falls silent at once, without waiting for the end of the frame, and the copy's
    // voice is untouched.
    world().Destroy(s->gameObject());
    EXPECT_TRUE(voices()[0].stopped);
    EXPECT_FALSE(voices()[1].stopped);
}

// The pages of an Ogg Vorbis stream as far as a clip's header needs them: the identification
// packet on the first page, the sample count on the last (no audio data).
std::string OggPages(int channels, std::uint32_t rate, std::uint64_t samples) {
    // One page with one packet in a single segment. The length byte holds the packet's size, so a
    // packet must stay below 255 bytes.
    auto page = [](std::uint64_t granule, const std::string& packet) {
        std::string p = "OggS";
        p += '\0'; // version
        p += '\x02';
        for (int i = 0; i < 8; ++i)
            p += static_cast<char>((granule >> (8 * i)) & 0xff);
        p += std::string(12, '\0'); // serial, sequence, checksum
        p += '\x01';
        p += static_cast<char>(packet.size());
        return p + packet;
    };
    std::string id = "\x01vorbis";
    id += std::string(4, '\0');
    id += static_cast<char>(channels);
    for (int i = 0; i < 4; ++i)
        id += static_cast<char>((rate >> (8 * i)) & 0xff);
    id += std::string(15, '\0');
    // The length in seconds comes from the last page's sample count over the rate: 88200 / 44100 =
    // 2.0.
    return page(0, id) + page(samples, std::string(8, 'x'));
}

} // namespace

TEST(AudioClipFiles, OggVorbisGivesItsRateChannelsAndLength) {
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
        int channels;
        int frequency;
        double length;
    };
    // A rate of 0 would leave the length a division by zero. The cut at 30 bytes keeps the 28-byte
    // page header and only two bytes of the packet.
    const Case cases[] = {
        {"stereo", OggPages(2, 44100, 88200), true, 2, 44100, 2.0},
        {"mono", OggPages(1, 22050, 11025), true, 1, 22050, 0.5},
        {"no rate", OggPages(1, 0, 100), false, 0, 0, 0.0},
        {"not vorbis", "OggS" + std::string(40, '\0'), false, 0, 0, 0.0},
        {"cut short", OggPages(2, 44100, 88200).substr(0, 30), false, 0, 0, 0.0},
    };
    for (const Case& c : cases) {
        // Every case uses the same path, so each needs its own folder and engine; a shared cache
        // could answer with the clip of the case before.
        TempDir assets;
        std::filesystem::create_directories(assets.path() / "Audio");
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the engine reads it.
        std::ofstream(assets.path() / "Audio" / "tune.ogg", std::ios::binary) << c.bytes;
        EngineFixture fx(assets.path());
        const auto clip = resources().Load<AudioClip>("Audio/tune");
        ASSERT_EQ(clip != nullptr, c.loads) << c.name;
        if (!clip) continue;
        EXPECT_EQ(clip->channels, c.channels) << c.name;
        EXPECT_EQ(clip->frequency, c.frequency) << c.name;
        EXPECT_DOUBLE_EQ(clip->length, c.length) << c.name;
    }
}
