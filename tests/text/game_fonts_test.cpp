// The font the window draws with: a --font file that is not a font is said once in the log,
// and the texts are drawn with the default font instead of not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/backends/gles3/text_rasteriser.h"
#include "engine/backends/sdl/font_finder.h"
#include "engine/backends/sdl/ttf_text.h"
#include "engine/log.h"
#include "support/temp_dir.h"

namespace {

std::vector<engine::LogEntry> WarningsSince(std::uint64_t first) {
    std::vector<engine::LogEntry> warnings;
    for (engine::LogEntry& e : engine::log().Since(first))
        if (e.type >= engine::LogType::Warning) warnings.push_back(std::move(e));
    return warnings;
}

// A text drawn at two sizes and weights has pixels.
void ExpectDrawn(engine::sdl::TtfFonts& fonts, const std::string& what) {
    for (const auto& [pixels, bold] : {std::pair{24, false}, std::pair{40, true}}) {
        engine::gles3::FontFace* face = fonts.Face(pixels, bold);
        ASSERT_NE(face, nullptr) << what << " at " << pixels;
        engine::gles3::LineCoverage drawn;
        ASSERT_TRUE(face->Draw("开始 Start", drawn)) << what;
        EXPECT_GT(drawn.width, 0) << what;
    }
}

} // namespace

TEST(GameFonts, AFileThatIsNoFontFallsBackToTheDefaultFontWithOneWarning) {
    const engine::sdl::FontFile standard = engine::sdl::FindCjkFont();
    ASSERT_FALSE(standard.path.empty())
        << "no font for Chinese text (the game's window wants fonts-wqy-microhei)";
    std::ifstream real(standard.path, std::ios::binary);
    const std::string fontBytes(std::istreambuf_iterator<char>(real), {});
    testing_support::TempDir dir;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty.ttf", ""},
        {"notes.ttf", "these are notes, not glyphs\n"},
        {"cut.ttf", fontBytes.substr(0, 64)},
        {"picture.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0')},
    };
    for (const auto& c : cases) {
        const std::filesystem::path file = dir.path() / c.name;
        std::ofstream(file, std::ios::binary) << c.bytes;
        const std::uint64_t first = engine::log().Count();
        const std::unique_ptr<engine::sdl::TtfFonts> fonts = engine::sdl::OpenGameFonts(file.string());
        ASSERT_TRUE(fonts->usable()) << c.name;
        EXPECT_EQ(fonts->file(), standard.path) << c.name;
        ExpectDrawn(*fonts, c.name);
        const std::vector<engine::LogEntry> warnings = WarningsSince(first);
        ASSERT_EQ(warnings.size(), 1u) << c.name;
        EXPECT_NE(warnings[0].text.find(file.string()), std::string::npos) << warnings[0].text;
        EXPECT_NE(warnings[0].text.find(standard.path), std::string::npos) << warnings[0].text;
    }
    // A font given is used as it is, without a word.
    const std::uint64_t first = engine::log().Count();
    const std::unique_ptr<engine::sdl::TtfFonts> fonts = engine::sdl::OpenGameFonts(standard.path);
    EXPECT_EQ(fonts->file(), standard.path);
    ExpectDrawn(*fonts, standard.path);
    EXPECT_TRUE(WarningsSince(first).empty());
}
