// Every text the game and its desktop SDK screens show fits its box, in Chinese and in English:
// each panel and screen is opened in the booted game and every label in it, shown or not yet,
// is laid out with the font the window finds and the very metrics the renderer draws with,
// best fit included.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/backends/gles3/text_layout.h"
#include "engine/backends/sdl/font_finder.h"
#include "engine/backends/sdl/ttf_text.h"
#include "engine/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "puzzle/level_keys.h"
#include "sdk/boundary/java_object.h"
#include "sdk/host/desktop_host.h"
#include "support/files.h"
#include "support/game_harness.h"
#include "ui/panel_fail.h"
#include "ui/panel_fail2.h"
#include "ui/panel_feedback.h"
#include "ui/panel_finish.h"
#include "ui/panel_game_setting.h"
#include "ui/panel_hall.h"
#include "ui/panel_main.h"
#include "ui/panel_win.h"
#include "ui/ui_manager.h"

namespace {

using testing_support::ReadJson;

namespace gles3 = engine::gles3;
using engine::Language;
using nlohmann::json;

// The last level row: its caption has the most digits.
constexpr int kLastLevel = 77;

// Stands in for the game's listener when a rewarded video is asked for: it takes whatever the SDK
// calls and answers with an empty value, as only the screen's labels matter here.
class RewardListener : public JavaProxy {
public:
    RewardListener() : JavaProxy(kRewardListener) {}
    JavaValue Call(const std::string&, const std::vector<JavaValue>&) override { return {}; }
};

// The exit dialog needs somewhere to send its answer, and the test never uses that answer.
void Ignore(int32_t) {}

class TextFit : public ::testing::TestWithParam<Language> {
protected:
    // The font is checked before the game boots, and a fatal failure in SetUp keeps the test body
    // from running. The game stays in the loading scene so that a test can measure it; each test
    // then enters the main scene itself.
    void SetUp() override {
        font_ = engine::sdl::FindCjkFont();
        ASSERT_FALSE(font_.path.empty())
            << "no font for Chinese text (the game's window wants fonts-wqy-microhei)";
        fonts_ = std::make_unique<engine::sdl::TtfFonts>(font_.path, font_.index);
        testing_support::GameHarness::Options o;
        o.language = GetParam();
        o.loadMainScene = false;
        game_ = std::make_unique<testing_support::GameHarness>(o);
    }

    engine::SceneObject* Find(const std::string& path) { return (*game_)->engine().world().Find(path); }

    // Every label under `root` with a text, laid out as it would be drawn.
    void ExpectFits(engine::SceneObject* root, const std::string& where) {
        ASSERT_NE(root, nullptr) << where;
        std::vector<engine::Text*> labels;
        root->GetComponentsInChildren(labels, true);
        int measured = 0;
        for (const engine::Text* t : labels) {
            // An empty label has nothing to lay out and is left out of the count below.
            if (t->text->empty()) continue;
            const engine::RectTransform* r = t->rectTransform();
            ASSERT_NE(r, nullptr) << t->gameObject()->path();
            const float scale = engine::screen().uiScale();
            // The box is worked out with the screen's UI scale, so widths, heights and font sizes
            // from here on are in pixels, not in the units of the RectTransform.
            const gles3::LabelBox box = gles3::LabelBoxOf(*t, r->rect().size, scale);
            // A best-fit label gets its size from a search that starts from the box's normal and
            // minimum sizes, while any other label must fit at its normal size. Both then go
            // through the same layout and check.
            const int pixels = t->bestFit
                                   ? gles3::FitPixelSize(*fonts_, t->text, t->bold, box.pixels, box.minPixels,
                                                         box.width, box.height, t->lineSpacing)
                                   : box.pixels;
            gles3::FontFace* face = fonts_->Face(pixels, t->bold);
            ASSERT_NE(face, nullptr) << font_.path;
            const gles3::TextLayout layout = gles3::LayOut(*face, t->text, box.width, t->lineSpacing);
            EXPECT_TRUE(gles3::Fits(layout, box.width, box.height))
                << where << ": " << t->gameObject()->path()
                << (t->textId.empty() ? "" : " (" + t->textId + ")") << " \"" << *t->text << "\" at "
                << pixels << " px takes " << layout.width << " x " << layout.height << " in a box of "
                << box.width << " x " << box.height;
            ++measured;
        }
        // Without this, a root whose labels were all empty, or that had none, would pass
        // unmeasured.
        EXPECT_GT(measured, 0) << where << " has no text";
    }

    // Shows one panel, gives it a frame, measures it and hides it again before the next. A fatal
    // failure leaves only this function, so the test still goes on to the remaining panels.
    template <class Panel>
    void ExpectPanelFits(const std::string& name) {
        Panel* panel = UIManager::Instance().ShowPanel<Panel>(panelLevel::Normal);
        ASSERT_TRUE(panel && panel->m_myGo) << name;
        (*game_)->Step(1);
        ExpectFits(panel->m_myGo.get(), name);
        UIManager::Instance().HidePanel<Panel>();
        (*game_)->Step(1);
    }

    // Reaches the SDK by method name, as the game would; host_ must be installed before the first
    // call.
    JavaValue Call(const std::string& method, const std::vector<JavaValue>& args = {}) {
        return host_->activity().Call(method, args);
    }

    // Members are destroyed in reverse order, so the host goes before the game it was installed
    // over, and the fonts outlast both.
    engine::sdl::FontFile font_;
    std::unique_ptr<engine::sdl::TtfFonts> fonts_;
    std::unique_ptr<testing_support::GameHarness> game_;
    std::unique_ptr<DesktopHost> host_;
};

TEST_P(TextFit, EveryPanelsTextsFitTheirBoxes) {
    // This has to come first, because entering the main scene replaces the loading scene.
    ExpectFits(Find("Loading"), "the loading scene");
    game_->EnterMainScene(1);
    ExpectFits(Find("Main/Canvas/Normal/PanelLoad"), "PanelLoad");
    ExpectPanelFits<PanelHall>("PanelHall");
    ExpectPanelFits<PanelGameSetting>("PanelGameSetting");
    ExpectPanelFits<PanelFeedback>("PanelFeedback");
    // Set before PanelMain opens, so that its caption is built with the two digits of 77.
    engine::settings().SetInt(level_keys::kCurLevel, kLastLevel);
    ExpectPanelFits<PanelMain>("PanelMain");
    ExpectPanelFits<PanelWin>("PanelWin");
    ExpectPanelFits<PanelFail>("PanelFail");
    ExpectPanelFits<PanelFail2>("PanelFail2");
    ExpectPanelFits<PanelFinish>("PanelFinish");
    // The log is read from its start, which for this harness is the launch, so an entry with
    // "texts:" fails the test even when every label fits.
    for (const engine::LogEntry& e : engine::log().Since(0))
        EXPECT_EQ(e.text.find("texts:"), std::string::npos) << e.text;
}

TEST_P(TextFit, EverySdkScreensTextsFitTheirBoxes) {
    game_->EnterMainScene(1);
    // The longest countdown the settings allow.
    std::ofstream(game_->dataDir() / "sdk-host.json") << R"({"rewardVideoSeconds": 60})";
    // The stream that wrote the settings file was a temporary, closed at the end of its statement,
    // so the file is complete before the host is installed over the same folder.
    DesktopHostConfig config;
    config.dataDir = game_->dataDir();
    // With no window the SDK answers the exit dialog from its settings, which would leave no
    // dialog to measure.
    config.window = true;
    config.libraryFolder = SDK_LIBRARY_DIR;
    host_ = DesktopHost::Install(config);
    auto step = [&] { (*game_)->Step(1); };

    Call("ShowBannerAd");
    Call("ShowNativeAd", {std::int32_t{100}, std::int32_t{100}, std::int32_t{800}, std::int32_t{200}});
    step();
    ExpectFits(Find("SdkHost"), "the banner and native adverts");
    Call("closeBannerAd");
    Call("closeNativeAd");
    for (const char* method : {"ShowInterstitialAd", "ShowNativeInterstitialAd", "ShowSplashAd",
                               "showPrivacyPolicy", "showUserAgreement", "showFeedback"}) {
        Call(method);
        step();
        ExpectFits(Find("SdkHost/Screens"), method);
        // Clears the screens so that the next measurement sees only its own. The loop takes the
        // first child each time and ends only because Destroy lowers the child count at once; a
        // removal put off to the end of the frame would make it run forever.
        for (engine::SceneObject* screens = Find("SdkHost/Screens"); screens->childCount() > 0;)
            engine::world().Destroy(screens->child(0));
        step();
    }

    Call("ShowRewardVideoAd", {JavaObjectPtr(std::make_shared<RewardListener>())});
    step();
    // Measured one frame in, while the countdown from 60 still has two digits. The 61 s that
    // follow outlast it, and the Claim button must be active before the second measurement, which
    // covers the watched state.
    ExpectFits(Find("SdkHost/Screens/RewardAdvert"), "the rewarded video counting down");
    (*game_)->Seconds(61.0);
    ASSERT_NE(Find("SdkHost/Screens/RewardAdvert/Claim"), nullptr);
    ASSERT_TRUE(Find("SdkHost/Screens/RewardAdvert/Claim")->activeSelf());
    ExpectFits(Find("SdkHost/Screens/RewardAdvert"), "the rewarded video watched");

    host_->activity().PostExitDialog(&Ignore);
    step();
    ExpectFits(Find("SdkHost/Dialogs"), "the exit dialog");

    // Every toast the game and the host say.
    for (const char* id : {"ads.noVideo", "feedback.thanks", "feedback.notSaved", "sdk.feedbackSaved",
                           "sdk.feedbackEmpty", "sdk.feedbackNotSaved", "sdk.noStore", "sdk.noGameCorner"}) {
        // The id is looked up in the language under test, so each toast is measured with the words
        // a player would see.
        host_->activity().PostToast(engine::texts().Get(id));
        step();
        ExpectFits(Find("SdkHost/Toasts"), id);
    }
    for (const engine::LogEntry& e : engine::log().Since(0))
        EXPECT_EQ(e.text.find("texts:"), std::string::npos) << e.text;
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFit, ::testing::Values(Language::Chinese, Language::English),
                         [](const ::testing::TestParamInfo<Language>& i) {
                             // The name becomes part of the test's name, where googletest accepts
                             // only letters, digits and underscores.
                             return std::string(i.param == Language::Chinese ? "Chinese" : "English");
                         });

// Ids the templates name, by file.
void CollectIds(const json& j, std::vector<std::string>& ids) {
    // Ids are gathered at every depth: an object gives its own two keys and then all its values
    // are searched, an array each element. A value that is not a string is not taken as an id,
    // repeats are kept, and the null of a missing file adds nothing.
    if (j.is_object()) {
        for (const char* key : {"textId", "placeholderId"})
            if (auto it = j.find(key); it != j.end() && it->is_string()) ids.push_back(*it);
        for (const auto& [key, value] : j.items())
            CollectIds(value, ids);
    } else if (j.is_array()) {
        for (const json& v : j)
            CollectIds(v, ids);
    }
}

TEST(TextIds, BothLanguagesHaveTheSameIdsAndEveryIdATemplateNames) {
    const std::filesystem::path assets = GAME_ASSETS;
    // A missing file reads as null and a malformed one as discarded; neither is an object, so the
    // two assertions below stop the test before the loops.
    const json zh = ReadJson(assets / "Texts" / "zh.json"), en = ReadJson(assets / "Texts" / "en.json");
    ASSERT_TRUE(zh.is_object());
    ASSERT_TRUE(en.is_object());
    // This direction also demands a non-empty English string; the other way round, only the
    // presence of the id is checked.
    for (const auto& [id, text] : zh.items())
        EXPECT_TRUE(en.contains(id) && en[id].is_string() && !en[id].get<std::string>().empty())
            << id << " has no English";
    for (const auto& [id, text] : en.items())
        EXPECT_TRUE(zh.contains(id)) << id << " is English only";
    int named = 0;
    for (const char* folder : {"Panel", "Scene"})
        for (const auto& entry : std::filesystem::directory_iterator(assets / folder)) {
            std::vector<std::string> ids;
            CollectIds(ReadJson(entry.path()), ids);
            // Looking in the Chinese texts is enough, since the first loop already requires each
            // of those ids in English.
            for (const std::string& id : ids)
                EXPECT_TRUE(zh.contains(id)) << entry.path().filename() << " names " << id;
            named += static_cast<int>(ids.size());
        }
    // Guards against a pass in which no template named an id, for instance after a change of the
    // key names.
    EXPECT_GT(named, 0);
}

} // namespace
